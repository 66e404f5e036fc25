#include "objects/Particle.h"
#include "app/ExplosionWarmUp.h"
#include "core/Random.h"
#include "objects/Explosion.h"
#include "support/SceneFixture.h"

#include <GL/glu.h>

#include <cmath>

namespace {

// A particle system of no particular kind: its spawn makes nothing.
class PlainSystem : public ParticleSystem {
public:
    PlainSystem(const Vec4& position, const char* imageFile)
        : ParticleSystem(position, imageFile) {}
    int type() const override { return 8; }
};

TEST(RandomTest, SignedValuesAndAFixedSequence) {
    EXPECT_EQ(Random::toSigned(0), -1.0f);
    EXPECT_FLOAT_EQ(Random::toSigned(Random::maxValue), 1.0f);
    EXPECT_NEAR(Random::toSigned(1), -0.999939f, 1e-6f);

    // The sample generator of the C standard from its default seed: the same on every platform.
    Random::setState(1);
    const int expected[] = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419};
    for (int value : expected)
        EXPECT_EQ(Random::next(), value);
    for (int i = 0; i < 100000; ++i) {
        const int value = Random::next();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, Random::maxValue);
    }

    Random::setState(7);
    const int raw = Random::next();
    Random::setState(7);
    EXPECT_EQ(randomSigned(), Random::toSigned(raw));
}

// Twelve values, drawn in the order of the steps of the particle's set-up.
TEST(RandomTest, ParticleDrawsItsValuesInOrder) {
    Random::setState(12345);
    float v[12];
    for (float& value : v)
        value = randomSigned();
    const std::uint32_t after = Random::state();

    Random::setState(12345);
    const Vec4 centre(1, 2, 3, 1);
    Particle p(centre);
    EXPECT_EQ(Random::state(), after);

    const float life = v[3] + 2.0f;
    const struct {
        const char* name;
        Vec4 actual, expected;
    } vectors[] = {
        {"position", p.position, centre + Vec4(v[0], v[1], v[2], 1).scaled(0.1f)},
        {"velocity", p.velocity, Vec4(0, 0, 0, 1) + Vec4(v[5], v[6], v[7], 1).scaled(0.4f)},
        {"acceleration", p.acceleration,
         Vec4(0, 0, 0, 1) + Vec4(v[8], v[9], v[10], 1).scaled(0.4f)},
        {"color", p.color, Vec4(1, 0.5f + 0.5f * v[11], 0, 1)},
        {"colorRate", p.colorRate, Vec4(0, -0.25f / life, 0, -0.5f / life)},
    };
    for (const auto& c : vectors) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.actual.x, c.expected.x);
        EXPECT_FLOAT_EQ(c.actual.y, c.expected.y);
        EXPECT_FLOAT_EQ(c.actual.z, c.expected.z);
        EXPECT_FLOAT_EQ(c.actual.w, c.expected.w);
    }
    EXPECT_EQ(p.position.w, 2.0f);
    EXPECT_FLOAT_EQ(p.life, life);
    EXPECT_EQ(p.size, 0.001f);
    EXPECT_FLOAT_EQ(p.growth, (v[4] * 0.5f + 1.0f) / life * 0.5f);
    EXPECT_EQ(p.next, nullptr);
}

class ParticleTest : public SceneFixture {
protected:
    std::vector<Particle*> list(const ParticleSystem& s) {
        std::vector<Particle*> out;
        for (Particle* p = s.particles; p != nullptr; p = p->next)
            out.push_back(p);
        return out;
    }
};

TEST_F(ParticleTest, ExplosionStartsWithAHundredParticlesLastMadeFirst) {
    const Vec4 centre(2, -1, 4, 1);
    const std::uint32_t start = Random::state();
    Explosion* e = add(new Explosion(centre));
    EXPECT_EQ(e->type(), 4);
    const std::vector<Particle*> ps = list(*e);
    ASSERT_EQ(ps.size(), 100u);
    for (const Particle* p : ps) {
        EXPECT_LE(std::fabs(p->position.x - centre.x), 0.1f + 1e-6f);
        EXPECT_LE(std::fabs(p->position.y - centre.y), 0.1f + 1e-6f);
        EXPECT_LE(std::fabs(p->position.z - centre.z), 0.1f + 1e-6f);
        EXPECT_EQ(p->size, 0.001f);
        EXPECT_GE(p->life, 1.0f);
        EXPECT_LE(p->life, 3.0f);
        EXPECT_EQ(p->color.w, 1.0f);
    }

    // Replaying the draws: the hundredth particle made heads the list.
    Random::setState(start);
    for (int i = 0; i < 99 * 12; ++i)
        randomSigned();
    Particle last(centre);
    EXPECT_EQ(ps.front()->position.x, last.position.x);
    EXPECT_EQ(ps.front()->life, last.life);
    EXPECT_EQ(ps.front()->color.y, last.color.y);

    e->spawn(0);
    e->spawn(-5);
    PlainSystem plain(centre, "explosion.bmp");
    plain.spawn(10);
    EXPECT_EQ(list(*e).size(), 100u);
    EXPECT_EQ(plain.particles, nullptr);
}

TEST_F(ParticleTest, MoveAdvancesExpiresAndRelinks) {
    Explosion* e = add(new Explosion(Vec4(0, 0, 0, 1)));
    std::vector<Particle*> ps = list(*e);
    // Keep five particles with chosen lives; the rest expire at once.
    const float lives[] = {1.0f, 0.5f, 2.0f, 0.5f, 1.0f};
    for (size_t i = 0; i < ps.size(); ++i)
        ps[i]->life = i < 5 ? lives[i] : -1.0f;
    Particle* p0 = ps[0];
    p0->position = Vec4(0, 0, 0, 1);
    p0->velocity = Vec4(1, 0, 0, 1);
    p0->acceleration = Vec4(0, 2, 0, 1);
    const float size0 = p0->size, growth0 = p0->growth;
    const Vec4 color0 = p0->color, rate0 = p0->colorRate;

    e->move(0.0f); // dt 0 changes nothing and expires nothing alive
    EXPECT_EQ(list(*e).size(), 5u);
    EXPECT_EQ(p0->life, 1.0f);

    e->move(0.5f);
    EXPECT_EQ(list(*e), (std::vector<Particle*>{ps[0], ps[1], ps[2], ps[3], ps[4]}));
    EXPECT_EQ(ps[1]->life, 0.0f);          // exactly 0: still listed, and still drawn
    EXPECT_FLOAT_EQ(p0->position.x, 0.5f); // the old velocity moves it
    EXPECT_FLOAT_EQ(p0->position.y, 0.0f);
    EXPECT_FLOAT_EQ(p0->velocity.y, 1.0f);
    EXPECT_FLOAT_EQ(p0->size, size0 + growth0 * 0.5f);
    EXPECT_FLOAT_EQ(p0->color.y, color0.y + rate0.y * 0.5f);
    EXPECT_FLOAT_EQ(p0->color.w, color0.w + rate0.w * 0.5f);

    e->move(0.5f);
    EXPECT_EQ(list(*e), (std::vector<Particle*>{ps[0], ps[2], ps[4]}));
    EXPECT_EQ(e->position.x, 0.0f); // the system itself never moves
    e->update(0.5f);
    EXPECT_EQ(e->alive, 1);

    e->move(5.0f);
    e->update(5.0f);
    EXPECT_EQ(e->alive, 1); // lives below 0 are deleted by the next move, not this one
    e->move(0.0f);
    EXPECT_EQ(e->particles, nullptr);
    e->update(0.0f);
    EXPECT_EQ(e->alive, 0);
}

TEST_F(ParticleTest, OverAWholeLifeGreenFallsAQuarterAndAlphaHalves) {
    PlainSystem* s = add(new PlainSystem(Vec4(0, 0, 0, 1), "explosion.bmp"));
    for (int i = 0; i < 20; ++i) {
        auto* p = new Particle(Vec4(0, 0, 0, 1));
        s->particles = p;
        const float life = p->life;
        const Vec4 color = p->color;
        s->move(life); // one step through the whole life
        EXPECT_EQ(p->life, 0.0f);
        EXPECT_NEAR(p->color.y, color.y - 0.25f, 1e-5f);
        EXPECT_NEAR(p->color.w, 0.5f, 1e-5f);
        EXPECT_GE(p->size, 0.001f + 0.25f - 1e-5f);
        EXPECT_LE(p->size, 0.001f + 0.75f + 1e-5f);
        s->move(0.0f);
        EXPECT_EQ(s->particles, nullptr);
    }
}

TEST_F(ParticleTest, DrawsCameraFacingSquaresOverNearerObjects) {
    const std::string white = writeBmp("white.bmp", 4, 4, [](int, int) {
        return Rgb{255, 255, 255};
    });
    PlainSystem* s = add(new PlainSystem(Vec4(0, 0, 0, 1), white.c_str()));
    // One white particle of half-size 0.5, 2 units ahead of a camera turned 45 degrees.
    auto* p = new Particle(Vec4(0, 0, 0, 1));
    s->particles = p;
    const float d = 2.0f / std::sqrt(2.0f);
    p->position = Vec4(d, 0, -d, 1);
    p->size = 0.5f;
    p->color = Vec4(1, 1, 1, 1);

    clearWithCamera();
    glLoadIdentity();
    gluLookAt(0, 0, 0, 1, 0, -1, 0, 1, 0);
    // A dark grey wall between the camera and the particle, drawn first with depth.
    glColor3f(0.2f, 0.2f, 0.2f);
    glBegin(GL_QUADS);
    glVertex3f(0.5f, -1, -1.5f);
    glVertex3f(1.5f, -1, -0.5f);
    glVertex3f(1.5f, 1, -0.5f);
    glVertex3f(0.5f, 1, -1.5f);
    glEnd();

    s->beginDraw();
    s->draw();
    s->endDraw();
    const std::vector<unsigned char> rgb = readPixels();
    // Seen face on: a square of 100 pixels (0.5 / 2 of the half-width of 200), centred.
    const Box box = brightBox(rgb, 100);
    ASSERT_GT(box.count, 0);
    EXPECT_NEAR(box.width(), 100, 3);
    EXPECT_NEAR(box.height(), 100, 3);
    EXPECT_NEAR((box.left + box.right) / 2.0, 199.5, 2);
    EXPECT_NEAR((box.bottom + box.top) / 2.0, 199.5, 2);
    EXPECT_EQ(pixel(rgb, 200, 200)[0], 255); // added over the nearer wall, not hidden by it

    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_MODULATE);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ParticleTest, LeavesTheLastDrawnColourAndSkipsExpiredParticles) {
    Explosion* e = add(new Explosion(Vec4(0, 0, -3, 1)));
    std::vector<Particle*> ps = list(*e);
    for (Particle* p : ps)
        p->size = 0.3f;
    ps[98]->color = Vec4(0.1f, 0.2f, 0.3f, 0.4f); // the last one drawn
    ps[99]->life = -0.01f;                        // expired: not drawn
    ps[99]->color = Vec4(0.9f, 0.9f, 0.9f, 0.9f);
    clearWithCamera();
    e->beginDraw();
    e->draw();
    e->endDraw();
    GLfloat c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_FLOAT_EQ(c[0], 0.1f);
    EXPECT_FLOAT_EQ(c[3], 0.4f);
    EXPECT_GT(brightBox(readPixels(), 10).count, 0);

    for (Particle* p : ps)
        p->life = -1.0f;
    clearWithCamera();
    e->beginDraw();
    e->draw();
    e->endDraw();
    EXPECT_EQ(brightBox(readPixels(), 0).count, 0);
}

TEST_F(ParticleTest, DestroyingASystemDeletesItsParticles) {
    const int before = Particle::liveCount;
    auto* e = new Explosion(Vec4(0, 0, 0, 1));
    EXPECT_EQ(Particle::liveCount, before + 100);
    delete e;
    EXPECT_EQ(Particle::liveCount, before);
}

// The explosion drawn before play to build the driver's code leaves no trace: not in the random
// sequence or the object list (so the simulation runs as without it), not on the screen, and not
// in the GL state a first frame starts from.
TEST_F(ParticleTest, WarmUpExplosionLeavesSimulationPictureAndStateAlone) {
    const int particles = Particle::liveCount;
    const std::vector<SpaceObject*> list = objects();
    Random::setState(12345);
    clearWithCamera();
    glTranslatef(0.5f, 0, -2); // a camera the warm-up must keep
    GLfloat camera[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, camera);

    ExplosionWarmUp::run();

    EXPECT_EQ(Random::state(), 12345u);
    EXPECT_EQ(Particle::liveCount, particles);
    EXPECT_EQ(objects(), list);
    EXPECT_EQ(brightBox(readPixels(), 0).count, 0);
    GLfloat matrix[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(matrix[i], camera[i]) << "model-view element " << i;
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4.0f);
    GLint environment = 0, source = 0, destination = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(environment, GL_MODULATE);
    EXPECT_EQ(source, GL_ONE);
    EXPECT_EQ(destination, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND) || glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
