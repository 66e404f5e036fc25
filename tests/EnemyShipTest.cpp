/*
 * Checks how an enemy ship reacts to planets, the player and photons, and how it draws itself.
 * Some tests call `interact` with a single object to pin down one rule and its exact thresholds.
 * Others call `update`, where the rules meet: the ship reacts to the objects in the scene, then
 * advances its shot timer and turns force and steering into an acceleration. The scene's object
 * list is shared state, so the order in which a test adds objects can decide the result, and table
 * tests rebuild the scene for each row.
 */
#include "objects/EnemyShip.h"
#include "app/SceneView.h"
#include "objects/Explosion.h"
#include "objects/Photon.h"
#include "objects/Planet.h"
#include "objects/PlayerShip.h"
#include "support/SceneFixture.h"

#include <GL/glu.h>

#include <cmath>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

class EnemyShipTest : public SceneFixture {
protected:
    // The model names are relative, so they are looked up in the working directory in force after
    // the base set-up. A fatal failure here makes gtest skip the test body, and so no ship is
    // built.
    void SetUp() override {
        SceneFixture::SetUp();
        // Without the model files the ship's constructor ends the process with status 0, which
        // would pass for success.
        ASSERT_EQ(access("ship.geo", R_OK), 0);
        ASSERT_EQ(access("ship.tex", R_OK), 0);
    }
    EnemyShip* ship(const Vec4& position) { return add(new EnemyShip(position)); }
    Planet* planet(const Vec4& position, float radius) {
        return add(new Planet(position, radius, "fire.bmp"));
    }
    static float length(const Vec4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
};

TEST_F(EnemyShipTest, StartsWithItsModelAndDrift) {
    EnemyShip* s = ship(Vec4(1, 2, 3, 1));
    EXPECT_EQ(s->type(), 2);
    EXPECT_EQ(s->velocity.x, 0.1f);
    EXPECT_EQ(s->velocity.y, 0.2f);
    EXPECT_EQ(s->velocity.z, 0.3f);
    EXPECT_EQ(s->velocity.w, 1.0f);
    EXPECT_EQ(s->mass, 0.1f);
    EXPECT_EQ(s->chasing, 1);
    // A new ship cannot fire at once: the timer must first grow past 2 seconds.
    EXPECT_EQ(s->shotTimer, 0.0f);
    // w is 0 only until a value is computed: a planet's pull leaves force.w at 1, and avoidance
    // does the same for steering.w.
    EXPECT_EQ(s->force.w, 0.0f);
    EXPECT_EQ(s->steering.w, 0.0f);
    ASSERT_GT(s->vertexCount, 0);
    EXPECT_EQ(s->vertexCount % 4, 0);
    // The radius reaches the farthest vertex of the model.
    float farthest = 0.0f;
    for (int i = 0; i < s->vertexCount; ++i) {
        const float* v = s->vertices + 3 * i;
        farthest = std::max(farthest, std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
    }
    EXPECT_FLOAT_EQ(s->radius, farthest);
}

// Avoidance switches the chase off below 3 radii and only a distance beyond 4 switches it on
// again. In the band between, `chasing` keeps its value, so a ship hovering near one limit does
// not flip back and forth. Both comparisons are strict, which the rows at exactly 3 and 4 pin
// down.
TEST_F(EnemyShipTest, PlanetsPullCrashAvoidAndLetTheChaseResume) {
    const Vec4 marker(9, 9, 9, 1); // a steering the planet leaves alone
    const struct {
        const char* name;
        float distance; // planet radii, planet of radius 1 at the origin
        int chasingBefore;
        bool crash, avoid;
        int chasingAfter;
    } cases[] = {
        {"inside: crash and avoid", 0.5f, 1, true, true, 0},
        {"just inside 3 radii", 2.999f, 1, false, true, 0},
        {"exactly 3 radii: no avoidance", 3.0f, 1, false, false, 1},
        {"between 3 and 4 keeps not chasing", 3.5f, 0, false, false, 0},
        {"exactly 4 radii: no resume", 4.0f, 0, false, false, 0},
        {"beyond 4 radii: resume", 4.001f, 0, false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already called SetUp once, so each row tears down first and ends set up, which
        // keeps the calls paired when gtest tears down at the end. A fresh scene also keeps one
        // row's explosion out of the next row's count.
        TearDown();
        SetUp();
        Planet* p = planet(Vec4(0, 0, 0, 1), 1.0f);
        EnemyShip* s = ship(Vec4(c.distance, 0, 0, 1));
        s->chasing = c.chasingBefore;
        s->steering = marker;
        // gtest allows one stderr capture at a time, so each must be ended before the next begins.
        CaptureStderr();
        s->interact(p);
        const std::string err = GetCapturedStderr();

        EXPECT_EQ(s->alive, c.crash ? 0 : 1);
        EXPECT_EQ(err, c.crash ? "Ship is destroyed\n " : "");
        EXPECT_EQ(ofType(ObjectType::Explosion).size(), c.crash ? 1u : 0u);
        // The ship sits on the +x axis and the planet at the origin, so away from the planet is
        // exactly (1, 0, 0) at any distance.
        EXPECT_EQ(s->steering.x, c.avoid ? 1.0f : marker.x); // unit vector away from the planet
        EXPECT_EQ(s->steering.y, c.avoid ? 0.0f : marker.y);
        EXPECT_EQ(s->steering.w, c.avoid ? 1.0f : marker.w);
        EXPECT_EQ(s->chasing, c.chasingAfter);
        // G m M / r^2 towards the planet, with m 0.1 and M 1.
        EXPECT_FLOAT_EQ(s->force.x, -0.1f / (c.distance * c.distance));
        EXPECT_EQ(s->force.w, 1.0f);
    }
}

TEST_F(EnemyShipTest, ChasesThePlayerAndFiresOnlyInsideAllThreeThresholds) {
    const struct {
        const char* name;
        float shotTimer, cosine, distance;
        int chasing;
        bool fires;
    } cases[] = {
        {"timer, cone and range all met", 2.5f, 0.95f, 4.0f, 1, true},
        {"timer exactly 2 s", 2.0f, 0.95f, 4.0f, 1, false},
        {"cosine exactly 0.9", 2.5f, 0.9f, 4.0f, 1, false},
        {"distance exactly 6", 2.5f, 1.0f, 6.0f, 1, false},
        {"just inside the range", 2.5f, 1.0f, 5.99f, 1, true},
        {"player behind", 2.5f, -1.0f, 4.0f, 1, false},
        {"firing does not need the chase", 2.5f, 1.0f, 4.0f, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Off the origin on purpose: steering by the player's position instead of the difference
        // would give 0.005 in y, where 0 is expected.
        EnemyShip* s = ship(Vec4(1, 1, 1, 1));
        PlayerShip* player = add(new PlayerShip(Vec4(1 + c.distance, 1, 1, 1)));
        // Heading at the given angle to the player, at speed 2: it is normalised in place.
        const float sine = std::sqrt(1.0f - c.cosine * c.cosine);
        s->velocity = Vec4(2 * c.cosine, 2 * sine, 0, 1);
        Vec4 heading = s->velocity;
        heading.normalize();
        // The player lies straight along +x, so heading.x is the cosine that the ship tests.
        // Scaling by 2 and normalising could round 0.9f to a neighbouring float, and the row would
        // then test the wrong side of the limit.
        ASSERT_EQ(heading.x, c.cosine); // the threshold cases really sit on the threshold
        s->shotTimer = c.shotTimer;
        s->chasing = c.chasing;
        s->steering = Vec4(9, 9, 9, 1);

        s->interact(player);
        EXPECT_EQ(s->velocity.x, heading.x);
        EXPECT_EQ(s->velocity.y, heading.y);
        EXPECT_EQ(s->velocity.w, 1.0f);
        if (c.chasing) {
            // The steering grows with the distance and is not normalised: 4 units away gives 4 *
            // 0.005 = 0.02.
            EXPECT_FLOAT_EQ(s->steering.x, c.distance * 0.005f);
            EXPECT_EQ(s->steering.y, 0.0f);
        } else {
            EXPECT_EQ(s->steering.x, 9.0f);
        }
        const std::vector<SpaceObject*> photons = ofType(ObjectType::Photon);
        ASSERT_EQ(photons.size(), c.fires ? 1u : 0u);
        // `interact` resets the timer when it fires but does not advance it; only `update` adds
        // the frame time.
        EXPECT_EQ(s->shotTimer, c.fires ? 0.0f : c.shotTimer);
        if (c.fires) {
            auto* p = static_cast<Photon*>(photons[0]);
            EXPECT_EQ(p, objects().back());
            EXPECT_EQ(p->owner, s);
            EXPECT_EQ(p->position.x, s->position.x);
            // The photon flies at 3 times the normalised heading, not 3 times the speed the ship
            // came in with: for a cosine of 0.95 its x velocity is 2.85, not 5.7.
            EXPECT_FLOAT_EQ(p->velocity.x, 3 * heading.x);
            EXPECT_FLOAT_EQ(p->velocity.y, 3 * heading.y);
        }
    }
}

TEST_F(EnemyShipTest, UpdateSeesTheOldTimerAndSetsAccelerationFromBothForces) {
    EnemyShip* s = ship(Vec4(0, 0, 0, 1));
    add(new PlayerShip(Vec4(4, 0, 0, 1)));
    s->velocity = Vec4(1, 0, 0, 1);
    s->shotTimer = 1.9f;
    s->update(0.2f);
    EXPECT_TRUE(ofType(ObjectType::Photon).empty()); // the test saw 1.9 before the timer grew
    EXPECT_FLOAT_EQ(s->shotTimer, 2.1f);
    // With no planet there is no pull, so only the steering counts: 0.02 over the mass 0.1 gives
    // 0.2.
    EXPECT_FLOAT_EQ(s->acceleration.x, 4 * 0.005f / 0.1f);
    EXPECT_EQ(s->acceleration.w, 1.0f);
    // A step of zero length still runs the interactions, which now see 2.1 and fire. The timer is
    // reset and grows by nothing, so it stays 0.
    s->update(0.0f);
    EXPECT_EQ(ofType(ObjectType::Photon).size(), 1u);
    EXPECT_EQ(s->shotTimer, 0.0f);

    s->alive = 0; // a dead ship does not update
    s->update(5.0f);
    EXPECT_EQ(s->shotTimer, 0.0f);
}

TEST_F(EnemyShipTest, VelocityHasLengthOneAfterAnyUpdate) {
    planet(Vec4(-5, 0, 0, 1), 0.4f);
    add(new PlayerShip(Vec4(0, 0, 9, 1)));
    const Vec4 starts[] = {Vec4(), Vec4(1e-7f, 0, 0, 1), Vec4(5, 0, 0, 1),
                           Vec4(0.1f, 0.2f, 0.3f, 1), Vec4(-3, 4, 12, 1)};
    for (const Vec4& v : starts) {
        EnemyShip* s = ship(Vec4(2, 3, -1, 1));
        s->velocity = v;
        s->update(0.02f);
        EXPECT_NEAR(length(s->velocity), 1.0f, 1e-6f) << v.x << " " << v.y << " " << v.z;
        // A velocity too short to normalise, here 0 and 1e-7, is replaced by the unit vector along
        // +x, which avoids dividing by almost zero.
        if (length(v) < 1e-6f) {
            EXPECT_EQ(s->velocity.x, 1.0f);
            EXPECT_EQ(s->velocity.y, 0.0f);
        }
    }
    // Without the player's ship in the list only the speed limit acts.
    TearDown();
    SetUp();
    EnemyShip* alone = ship(Vec4(0, 0, 0, 1));
    alone->velocity = Vec4(0, 3, 4, 1);
    alone->update(0.02f);
    EXPECT_FLOAT_EQ(alone->velocity.y, 0.6f);
    EXPECT_FLOAT_EQ(alone->velocity.z, 0.8f);
}

TEST_F(EnemyShipTest, ACrashStillFinishesItsUpdate) {
    Planet* sun = planet(Vec4(0, 0, 0, 1), 1.0f);
    Planet* far = planet(Vec4(8, 0, 0, 1), 0.4f); // beyond 4 radii: lets the chase resume
    EnemyShip* s = ship(Vec4(0.5f, 0, 0, 1));
    // The list order matters: the sun switches the chase off, the far planet, 18.75 of its radii
    // away, switches it on, and only then does the player come, 4 units ahead and in range.
    add(new PlayerShip(Vec4(4.5f, 0, 0, 1)));
    s->velocity = Vec4(1, 0, 0, 1);
    s->shotTimer = 2.5f;

    CaptureStderr();
    s->update(0.1f);
    EXPECT_EQ(GetCapturedStderr(), "Ship is destroyed\n ");
    EXPECT_EQ(s->alive, 0);

    const std::vector<SpaceObject*> all = objects();
    // The size is unsigned, so subtracting 2 from a shorter list would wrap round to a huge index.
    ASSERT_GE(all.size(), 2u);
    auto* e = dynamic_cast<Explosion*>(all[all.size() - 2]);
    auto* p = dynamic_cast<Photon*>(all.back()); // one last shot, after the explosion
    ASSERT_NE(e, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ofType(ObjectType::Explosion).size(), 1u);
    EXPECT_EQ(e->particleCount(), 100);
    EXPECT_EQ(e->position.x, 0.5f);
    EXPECT_EQ(p->owner, s);

    // Both planets pulled, and the chase of the player replaced the avoidance.
    const float sunPull = -0.5f * 1.0f * 0.1f * sun->mass / (0.5f * 0.5f * 0.5f);
    const float farPull = 7.5f * 1.0f * 0.1f * far->mass / (7.5f * 7.5f * 7.5f);
    EXPECT_FLOAT_EQ(s->force.x, sunPull + farPull);
    EXPECT_EQ(s->chasing, 1);
    EXPECT_FLOAT_EQ(s->steering.x, 4.0f * 0.005f);
    EXPECT_FLOAT_EQ(s->acceleration.x, (s->force.x + s->steering.x) / 0.1f);
    // The shot reset the timer from 2.5 to 0 before this update's 0.1 was added.
    EXPECT_FLOAT_EQ(s->shotTimer, 0.1f);
}

// At distance 0 there is no direction to the planet, and dividing by the distance would give NaN,
// which would spread from the force or steering into the acceleration.
TEST_F(EnemyShipTest, ACrashAtAPlanetsVeryCentreLeavesNoNaN) {
    planet(Vec4(0, 0, 0, 1), 1.0f);
    EnemyShip* s = ship(Vec4(0, 0, 0, 1));
    CaptureStderr();
    s->update(0.1f);
    // The text is not needed, but the capture has to be ended.
    GetCapturedStderr();
    EXPECT_EQ(s->alive, 0);
    for (const Vec4& v : {s->force, s->steering, s->acceleration, s->velocity})
        EXPECT_TRUE(isFinite(v));
}

TEST_F(EnemyShipTest, EveryKillWritesTheMessageAndOnlyOthersPhotonsHit) {
    EnemyShip* a = ship(Vec4(0, 0, 0, 1));
    EnemyShip* b = ship(Vec4(5, 0, 0, 1));
    a->velocity = Vec4();
    CaptureStderr();
    a->kill();
    a->kill();
    EXPECT_EQ(GetCapturedStderr(), "Ship is destroyed\n Ship is destroyed\n ");

    // b's own photon flies out of b unharmed; a photon of b's passing through a dead a still hits.
    auto* own = add(new Photon(b->position, Vec4(-1, 0, 0, 1), b));
    CaptureStderr();
    own->update(0.1f);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(b->alive, 1);
    // The photon comes in along the x axis towards the origin, where a lies, so it enters a's
    // sphere at x equal to a's radius.
    auto* shot = add(new Photon(Vec4(2, 0, 0, 1), Vec4(-1, 0, 0, 1), b));
    CaptureStderr();
    shot->update(1.0f);
    EXPECT_EQ(GetCapturedStderr(), "Ship is destroyed\n ");
    EXPECT_EQ(shot->alive, 0);
    ASSERT_EQ(ofType(ObjectType::Explosion).size(), 1u);
    EXPECT_NEAR(ofType(ObjectType::Explosion)[0]->position.x, a->radius, 1e-4f); // on a's surface
}

TEST_F(EnemyShipTest, DrawTurnsTheNoseOntoTheHeading) {
    EnemyShip* s = ship(Vec4(0, 0, 0, 1));
    // A flat strip from the origin to 2 units along the model's +z, facing up.
    const float strip[12] = {-0.1f, 0, 0, 0.1f, 0, 0, 0.1f, 0, 2, -0.1f, 0, 2};
    const float stripTexCoords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    // The three fields have to agree: 4 vertices take 12 coordinates and 8 texture coordinates.
    s->vertices = strip;
    s->texCoords = stripTexCoords;
    s->vertexCount = 4;
    const float diagonal = 1.0f / std::sqrt(2.0f);
    const struct {
        const char* name;
        Vec4 velocity;
        float right, up; // where the strip's middle lands, in pixels from the centre
    } cases[] = {
        {"along +x", Vec4(3, 0, 0, 1), 40, 0},
        {"along -x", Vec4(-1, 0, 0, 1), -40, 0},
        {"along +z: no turn", Vec4(0, 0, 0.5f, 1), 0, -40},
        {"between +x and +z", Vec4(diagonal, 0, diagonal, 1), 28.3f, -28.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s->velocity = c.velocity;
        clearWithCamera();
        // The strip's middle is 1 unit from the origin and so lands 40 pixels from the centre.
        // Halfway between +x and +z that splits into 40 / sqrt(2), about 28.3, each way, and +z
        // points down the screen.
        gluLookAt(0, 5, 0, 0, 0, 0, 0, 0, -1); // from above: +x right, -z up, 40 pixels a unit
        glDisable(GL_TEXTURE_2D);
        glColor3f(1, 1, 1);
        glPushMatrix();
        s->draw();
        glPopMatrix();
        const Box box = brightBox(readPixels(), 100);
        ASSERT_GT(box.count, 0);
        // Pixel indices run from 0 to 399, so the centre of the picture is at 199.5.
        EXPECT_NEAR((box.left + box.right) / 2.0 - 199.5, c.right, 3);
        EXPECT_NEAR((box.bottom + box.top) / 2.0 - 199.5, c.up, 3);
        EXPECT_EQ(s->velocity.x, c.velocity.x); // drawing leaves the velocity alone
    }
}

} // namespace
