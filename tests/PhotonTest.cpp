#include "objects/Photon.h"
#include "app/SceneView.h"
#include "assets/Texture.h"
#include "objects/Explosion.h"
#include "objects/PlayerShip.h"
#include "support/SceneFixture.h"

#include <GL/glu.h>

#include <cmath>

namespace {

class PhotonTest : public SceneFixture {
protected:
    // A sphere of radius 0.5 at the origin, and a photon 2 units to its left flying at it at
    // speed 3: contact on the sphere's surface at (-0.5, 0, 0), 0.5 s from now.
    ProbeObject* target(int typeId) {
        auto* t = add(new ProbeObject(Vec4(0, 0, 0, 1), "target", nullptr, typeId));
        t->radius = 0.5f;
        return t;
    }
    Photon* fire(SpaceObject* owner = nullptr) {
        return add(new Photon(Vec4(-2, 0, 0, 1), Vec4(1, 0, 0, 1), owner));
    }
};

TEST_F(PhotonTest, StartsAsAPointFlyingThreeTimesItsHeading) {
    SpaceObject* ship = head;
    Photon* p = add(new Photon(Vec4(1, 2, 3, 4), Vec4(0.5f, -1, 0, 7), ship));
    EXPECT_EQ(p->type(), 5);
    EXPECT_EQ(p->halfSize, 0.3f);
    EXPECT_EQ(p->radius, 0.0f);
    EXPECT_EQ(p->age, 0.0f);
    EXPECT_EQ(p->owner, ship);
    EXPECT_EQ(p->position.w, 4.0f);
    EXPECT_EQ(p->velocity.x, 1.5f);
    EXPECT_EQ(p->velocity.y, -3.0f);
    EXPECT_EQ(p->velocity.w, 1.0f);
}

TEST_F(PhotonTest, OutcomeDependsOnTheTargetsType) {
    const struct {
        const char* kind;
        int typeId;
        bool explosion, targetKilled;
    } cases[] = {
        {"planet", ObjectType::Planet, true, false},
        {"enemy ship", ObjectType::EnemyShip, true, true},
        {"player's ship", ObjectType::PlayerShip, false, true},
        {"any other kind with a radius", ObjectType::StarBox, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        TearDown(); // a fresh scene for every case
        SetUp();
        ProbeObject* t = target(c.typeId);
        Photon* p = fire();
        p->update(0.6f);
        EXPECT_EQ(p->alive, 0);
        EXPECT_EQ(t->alive, c.targetKilled ? 0 : 1);
        const std::vector<SpaceObject*> explosions = ofType(ObjectType::Explosion);
        ASSERT_EQ(explosions.size(), c.explosion ? 1u : 0u);
        if (c.explosion) {
            EXPECT_EQ(explosions[0], objects().back()); // appended at the tail
            EXPECT_FLOAT_EQ(explosions[0]->position.x, -0.5f);
            EXPECT_FLOAT_EQ(explosions[0]->position.y, 0.0f);
            EXPECT_EQ(static_cast<Explosion*>(explosions[0])->particleCount(), 100);
        }
    }
}

TEST_F(PhotonTest, LooksOnlyOneFrameAheadAndNeverHitsItsOwner) {
    const struct {
        const char* name;
        float dt;
        bool ownTarget; // the target is the ship that fired the photon
        bool hit;
        float age;
    } cases[] = {
        {"contact within the frame", 0.6f, false, true, 0.6f},
        {"contact exactly one frame ahead", 0.5f, false, false, 0.5f},
        {"dt 0: nothing qualifies and no ageing", 0.0f, false, false, 0.0f},
        {"the owner is never hit", 0.6f, true, false, 0.6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown(); // a fresh scene for every case
        SetUp();
        ProbeObject* t = target(2);
        Photon* p = fire(c.ownTarget ? t : nullptr);
        p->update(c.dt);
        EXPECT_EQ(p->alive, c.hit ? 0 : 1);
        EXPECT_EQ(t->alive, c.hit ? 0 : 1);
        EXPECT_EQ(p->age, c.age);
    }

    // Fired at rest from inside its own ship: it still never hits it, while a photon of another
    // owner in the same place does.
    ProbeObject* ship = target(3);
    Photon* own = add(new Photon(ship->position, Vec4(), ship));
    own->update(0.1f);
    EXPECT_EQ(ship->alive, 1);
    own->velocity = Vec4(1, 0, 0, 1);
    own->update(1.0f);
    EXPECT_EQ(ship->alive, 1);
    Photon* other = add(new Photon(ship->position, Vec4(1, 0, 0, 1), head));
    other->update(1.0f);
    EXPECT_EQ(ship->alive, 0);
}

// A ship's photons outlive it; once it is gone they forget it, so an object that later takes its
// memory is not spared by them. Photons of other owners keep theirs.
TEST_F(PhotonTest, PhotonsForgetTheirOwnerWhenItIsGone) {
    ProbeObject* gone = target(2);
    ProbeObject* stays = target(2);
    Photon* orphan = fire(gone);
    Photon* kept = fire(stays);
    Photon::forgetOwner(SpaceObject::root, gone);
    EXPECT_EQ(orphan->owner, nullptr);
    EXPECT_EQ(kept->owner, stays);
}

TEST_F(PhotonTest, ExpiresOnlyPastTenSeconds) {
    const struct {
        float age, dt;
        bool killed;
    } cases[] = {
        {9.5f, 0.5f, false}, {9.5f, 0.6f, true}, {10.0f, 0.0f, false}, {0.0f, 11.0f, true}};
    for (const auto& c : cases) {
        Photon* p = fire();
        p->velocity = Vec4(0, 1, 0, 1); // away from everything
        p->age = c.age;
        p->update(c.dt);
        EXPECT_EQ(p->alive, c.killed ? 0 : 1) << c.age << " + " << c.dt;
    }
    // A hit in the update that also ages it past the limit takes full effect.
    ProbeObject* t = target(2);
    Photon* p = fire();
    p->age = 9.9f;
    p->update(0.6f);
    EXPECT_EQ(p->alive, 0);
    EXPECT_EQ(t->alive, 0);
    EXPECT_EQ(ofType(ObjectType::Explosion).size(), 1u);
}

// A sprite of a plain image, to see the billboard and where the texture's corners land.
class TestSprite : public Sprite {
public:
    TestSprite(const Vec4& position, const char* imageFile) : Sprite(position, 0.3f, imageFile) {}
    int type() const override { return 7; }
};

TEST_F(PhotonTest, SpriteFacesTheCameraWithTheTexturesOriginLowerLeft) {
    // Red in the lower left quarter of the image, blue elsewhere.
    const std::string image = writeBmp("quadrants.bmp", 4, 4, [](int x, int y) {
        return x < 2 && y < 2 ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
    });
    const float d = 2.0f / std::sqrt(2.0f);
    TestSprite* s = add(new TestSprite(Vec4(d, 0, -d, 1), image.c_str()));

    clearWithCamera();
    gluLookAt(0, 0, 0, 1, 0, -1, 0, 1, 0); // turned 45 degrees: a flat square would look narrower
    glColor4f(1, 1, 1, 1);
    s->beginDraw();
    s->draw();
    s->endDraw();
    const std::vector<unsigned char> rgb = readPixels();
    const Box box = brightBox(rgb, 100);
    ASSERT_GT(box.count, 0);
    EXPECT_NEAR(box.width(), 60, 3); // 0.3 / 2 of the half-width of 200 pixels, each side
    EXPECT_NEAR(box.height(), 60, 3);
    EXPECT_NEAR((box.left + box.right) / 2.0, 199.5, 2);
    EXPECT_NEAR((box.bottom + box.top) / 2.0, 199.5, 2);
    const unsigned char* lowerLeft = pixel(rgb, box.left + 15, box.bottom + 15);
    const unsigned char* upperRight = pixel(rgb, box.right - 15, box.top - 15);
    EXPECT_GT(lowerLeft[0], 200);
    EXPECT_LT(lowerLeft[2], 50);
    EXPECT_LT(upperRight[0], 50);
    EXPECT_GT(upperRight[2], 200);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PhotonTest, TexturesOfSweptPhotonsAndExplosionsAreReleased) {
    SceneView view(400, 400, "Kestrion");
    view.sceneRoot = head;
    view.player = add(new PlayerShip(Vec4(0, 0, 9, 1)));
    const int before = Texture::liveCount;
    target(2);
    Photon* p = fire();
    p->update(0.6f); // a hit: the photon and its target die, and an explosion is made
    EXPECT_EQ(Texture::liveCount, before + 2);
    view.sweepDead();
    EXPECT_EQ(Texture::liveCount, before + 1);
    // The explosion expires: frames past every particle's life (3 s at most), then one that
    // sweeps it.
    const float longestStep = 0.25f; // seconds, the longest step a frame takes
    for (int frame = 0; frame < 16; ++frame)
        view.simulate(longestStep);
    view.simulate(0.0f);
    EXPECT_TRUE(ofType(ObjectType::Explosion).empty());
    EXPECT_EQ(Texture::liveCount, before);
}

} // namespace
