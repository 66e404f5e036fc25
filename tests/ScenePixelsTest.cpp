#include "app/SceneView.h"
#include "objects/EnemyShip.h"
#include "objects/Explosion.h"
#include "objects/Particle.h"
#include "objects/Photon.h"
#include "objects/Planet.h"
#include "objects/PlayerShip.h"
#include "objects/StarBox.h"
#include "support/SceneFixture.h"

#include <cmath>
#include <cstring>

namespace {

// A ship that can also draw itself one call a vertex, the way the game drew ships before it used
// vertex arrays, or not at all.
class ReferenceShip : public EnemyShip {
public:
    enum class Mode { arrays, immediate, hidden };
    static Mode mode;

    using EnemyShip::EnemyShip;
    void draw() override {
        if (mode == Mode::arrays) {
            EnemyShip::draw();
            return;
        }
        if (mode == Mode::hidden)
            return;
        glTranslatef(position.x, position.y, position.z);
        Vec4 h = velocity;
        h.normalize();
        glRotatef(static_cast<float>(std::acos(h.z) * -57.297469361769856), h.y, -h.x, 0.0f);
        glBegin(GL_QUADS);
        for (int i = 0; i < vertexCount; ++i) {
            glTexCoord2f(texCoords[2 * i], texCoords[2 * i + 1]);
            glVertex3f(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]);
        }
        glEnd();
    }
};
ReferenceShip::Mode ReferenceShip::mode = ReferenceShip::Mode::arrays;

// An explosion that can also draw its squares one call a corner's attribute, between glBegin and
// glEnd, the way the game drew them before it drew them from one array.
class ReferenceExplosion : public Explosion {
public:
    static bool immediate;
    static bool hidden;

    using Explosion::Explosion;
    void draw() override {
        if (hidden)
            return;
        if (!immediate) {
            Explosion::draw();
            return;
        }
        float m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        const Vec4 right(m[0], m[4], m[8], 0.0f);
        const Vec4 up(m[1], m[5], m[9], 0.0f);
        const Vec4 d = right + up;
        const Vec4 a = right - up;
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_DST_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glBegin(GL_QUADS);
        for (const Particle* p = particles; p != nullptr; p = p->next) {
            if (p->life < 0.0f)
                continue;
            const Vec4& c = p->position;
            const float s = p->size;
            const float corners[4][5] = {{0, 0, -s * d.x, -s * d.y, -s * d.z},
                                         {1, 0, s * a.x, s * a.y, s * a.z},
                                         {1, 1, s * d.x, s * d.y, s * d.z},
                                         {0, 1, -s * a.x, -s * a.y, -s * a.z}};
            for (const auto& k : corners) {
                glColor4fv(&p->color.x);
                glTexCoord2f(k[0], k[1]);
                glVertex3f(c.x + k[2], c.y + k[3], c.z + k[4]);
            }
        }
        glEnd();
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
    }
};
bool ReferenceExplosion::immediate = false;
bool ReferenceExplosion::hidden = false;

class ScenePixelsTest : public SceneFixture {};

std::vector<unsigned char> renderFrame(SceneView& view, ReferenceShip::Mode mode) {
    ReferenceShip::mode = mode;
    view.render();
    std::vector<unsigned char> rgb(400 * 400 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Mesa keeps the back buffer through the swap; the count of ship pixels in the test shows that
    // what is compared is the drawn frame.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 400, 400, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// A fixed moment of play with every kind of object, ships near the middle and at the edges of the
// 400 x 400 picture: ships drawn from vertex arrays give the same bytes as one call a vertex.
TEST_F(ScenePixelsTest, ShipsFromVertexArraysLeaveEveryPixelAsItWas) {
    SceneView view(400, 400, "Kestrion");
    view.sceneRoot = SpaceObject::root;
    add(new StarBox("stars.bmp"));
    const struct {
        Vec4 position, velocity;
    } ships[] = {
        {Vec4(0, 0, 7.5f, 1), Vec4(0.1f, 0.2f, 0.3f, 1)},
        {Vec4(1.2f, -0.6f, 7, 1), Vec4(-0.7f, 0.1f, 0.2f, 1)},
        {Vec4(-1.8f, 0.9f, 6.5f, 1), Vec4(0.3f, -0.4f, -0.8f, 1)},
        {Vec4(2.45f, 1.9f, 6.6f, 1), Vec4(0, 1, 0, 1)},     // at the right edge
        {Vec4(-0.4f, -2.3f, 6.8f, 1), Vec4(1, 0, 0.1f, 1)}, // at the bottom edge
        {Vec4(0.6f, 0.5f, 4, 1), Vec4(0, 0, 1, 1)},
    };
    for (const auto& s : ships) {
        ReferenceShip* ship = add(new ReferenceShip(s.position));
        ship->velocity = s.velocity;
    }
    add(new Planet(Vec4(0, 0, 0, 1), 1.0f, "fire.bmp"));
    add(new Planet(Vec4(3, 0, 0, 1), 0.4f, "neptun.bmp"));
    view.player = add(new PlayerShip(Vec4(0, 0, 9, 1)));
    add(new Photon(Vec4(0.3f, 0.2f, 7.2f, 1), Vec4(0, 0, -1, 1), view.player));
    add(new ReferenceExplosion(Vec4(-0.8f, -0.5f, 6, 1)));

    const std::vector<unsigned char> arrays = renderFrame(view, ReferenceShip::Mode::arrays);
    const std::vector<unsigned char> immediate = renderFrame(view, ReferenceShip::Mode::immediate);
    const std::vector<unsigned char> hidden = renderFrame(view, ReferenceShip::Mode::hidden);
    ReferenceShip::mode = ReferenceShip::Mode::arrays;

    size_t changed = 0, shipPixels = 0;
    for (size_t i = 0; i < arrays.size(); i += 3) {
        changed += std::memcmp(&arrays[i], &immediate[i], 3) != 0;
        shipPixels += std::memcmp(&arrays[i], &hidden[i], 3) != 0;
    }
    EXPECT_EQ(changed, 0u);
    EXPECT_GT(shipPixels, 2000u); // the ships are in the picture being compared
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The same moment, with two explosions over the sun, one of them half spent so that its particles
// differ in colour, size and life: squares from one array give the same bytes as one call a
// corner's attribute.
TEST_F(ScenePixelsTest, ExplosionsFromOneArrayLeaveEveryPixelAsItWas) {
    SceneView view(400, 400, "Kestrion");
    view.sceneRoot = SpaceObject::root;
    add(new StarBox("stars.bmp"));
    add(new Planet(Vec4(0, 0, 0, 1), 1.0f, "fire.bmp"));
    view.player = add(new PlayerShip(Vec4(0, 0, 9, 1)));
    add(new ReferenceExplosion(Vec4(-0.8f, -0.5f, 6, 1)));
    ReferenceExplosion* spent = add(new ReferenceExplosion(Vec4(0.5f, 0.3f, 5, 1)));
    for (int i = 0; i < 25; ++i)
        spent->move(0.05f);
    ASSERT_GT(spent->particleCount(), 0);

    ReferenceExplosion::immediate = true;
    const std::vector<unsigned char> immediate = renderFrame(view, ReferenceShip::Mode::arrays);
    ReferenceExplosion::immediate = false;
    const std::vector<unsigned char> arrays = renderFrame(view, ReferenceShip::Mode::arrays);
    ReferenceExplosion::hidden = true;
    const std::vector<unsigned char> hidden = renderFrame(view, ReferenceShip::Mode::arrays);
    ReferenceExplosion::hidden = false;

    size_t changed = 0, explosionPixels = 0;
    for (size_t i = 0; i < arrays.size(); i += 3) {
        changed += std::memcmp(&arrays[i], &immediate[i], 3) != 0;
        explosionPixels += std::memcmp(&arrays[i], &hidden[i], 3) != 0;
    }
    EXPECT_EQ(changed, 0u);
    EXPECT_GT(explosionPixels, 5000u); // the explosions are in the picture being compared
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
