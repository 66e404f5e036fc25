#include "objects/PlayerShip.h"
#include "app/GlutWindow.h"
#include "objects/Photon.h"
#include "objects/Planet.h"
#include "support/GlContext.h"
#include "support/TestObjects.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

void expectVec(const Vec4& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-7);
    EXPECT_NEAR(v.y, y, 1e-7);
    EXPECT_NEAR(v.z, z, 1e-7);
}

class PlayerShipTest : public ::testing::Test {
protected:
    void SetUp() override {
        GlContext::ensure();
        windowStore.reset(new GlutWindow());
        ASSERT_EQ(chdir(KESTRION_DATA_DIR), 0);
        SpaceObject::root = nullptr;
        head = new ProbeObject(Vec4(), "head");
        ship = new PlayerShip(Vec4(0, 0, 9, 1));
        head->append(ship);
    }
    void TearDown() override { clearObjectList(); }
    void press(std::initializer_list<int> codes) {
        for (int c : codes)
            window().keys[c] = 1;
    }
    int photonCount() {
        int n = 0;
        for (SpaceObject* o = SpaceObject::root; o != nullptr; o = o->next)
            n += o->type() == ObjectType::Photon;
        return n;
    }
    std::unique_ptr<GlutWindow> windowStore; // made once GLUT is initialised
    GlutWindow& window() { return *windowStore; }
    ProbeObject* head = nullptr;
    PlayerShip* ship = nullptr;
};

TEST_F(PlayerShipTest, ThrustKeysLatestInOrderWinsAndAllFlagsAreTaken) {
    const float s = 0.0001f;
    const struct {
        const char* name;
        std::vector<int> keys;
        Vec4 velocity;
        Vec4 thrust;
    } cases[] = {
        {"nothing", {}, Vec4(0, 0, -0.1f, 1), Vec4(0, 0, 0, 1)},
        {"forward along the flight", {'q'}, Vec4(0, 0, -0.1f, 1), Vec4(0, 0, -s, 1)},
        {"backward", {'a'}, Vec4(0, 0, -0.1f, 1), Vec4(0, 0, s, 1)},
        {"q then up arrow: the arrow wins",
         {'q', GLUT_KEY_UP},
         Vec4(0, 0, -0.1f, 1),
         Vec4(0, -s, 0, 1)},
        {"down arrow", {GLUT_KEY_DOWN}, Vec4(0, 0, -0.1f, 1), Vec4(0, s, 0, 1)},
        {"left arrow goes to -x", {GLUT_KEY_LEFT}, Vec4(0, 0, -0.1f, 1), Vec4(-s, 0, 0, 1)},
        {"right arrow goes to +x", {GLUT_KEY_RIGHT}, Vec4(0, 0, -0.1f, 1), Vec4(s, 0, 0, 1)},
        {"'e' is the up arrow", {'e'}, Vec4(0, 0, -0.1f, 1), Vec4(0, -s, 0, 1)},
        {"'f' is the right arrow", {'f'}, Vec4(0, 0, -0.1f, 1), Vec4(s, 0, 0, 1)},
        {"upper case does nothing", {'Q', 'A', 'W'}, Vec4(0, 0, -0.1f, 1), Vec4(0, 0, 0, 1)},
        {"at rest forward is +x", {'q'}, Vec4(0, 0, 0, 1), Vec4(s, 0, 0, 1)},
        {"sideways while flying along y", {GLUT_KEY_LEFT}, Vec4(0, 0.5f, 0, 1), Vec4(0, 0, 0, 0)},
        {"reverse and forward brakes", {'w', 'q'}, Vec4(0, 0, -0.1f, 1), Vec4(0, 0, -s, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ship->velocity = c.velocity;
        for (int& k : window().keys)
            k = 0;
        for (int k : c.keys)
            window().keys[k] = 1;
        ship->control(&window());
        expectVec(ship->thrust, c.thrust.x, c.thrust.y, c.thrust.z);
        for (int code : {int('w'), int('q'), int('a'), 101, 103, 100, 102})
            EXPECT_EQ(window().keys[code], 0) << code;
    }
    // 'w' reversed the velocity in the last case and the thrust kept the old direction.
    expectVec(ship->velocity, 0, 0, 0.1f);
}

TEST_F(PlayerShipTest, FiringPutsAPhotonOneVelocityAheadAtTripleSpeed) {
    ship->velocity = Vec4(0, 0, -0.5f, 1);
    press({'w', ' '});
    ship->control(&window());
    Photon* photon = static_cast<Photon*>(ship->next);
    ASSERT_NE(photon, nullptr);
    EXPECT_EQ(photon->type(), 5);
    EXPECT_EQ(photon->owner, ship);
    expectVec(photon->position, 0, 0, 9.5f); // after the reversal in the same frame
    expectVec(photon->velocity, 0, 0, 1.5f);
    EXPECT_EQ(photonCount(), 1);

    // Several presses before one frame are one shot; the next frame fires nothing.
    press({' '});
    press({' '});
    ship->control(&window());
    ship->control(&window());
    EXPECT_EQ(photonCount(), 2);
}

TEST_F(PlayerShipTest, UpdateLimitsSpeedAndSumsGravityWithThrust) {
    Planet* sun = new Planet(Vec4(0, 0, 0, 1), 1.0f, "fire.bmp");
    head->append(sun);
    const struct {
        Vec4 velocity;
        float expectedSpeed;
    } speeds[] = {
        {Vec4(0, 0, -1, 1), 1.0f}, {Vec4(0, 3, -4, 1), 1.0f}, {Vec4(0, 0, 0.5f, 1), 0.5f}};
    for (const auto& s : speeds) {
        ship->velocity = s.velocity;
        ship->thrust = Vec4(0.0001f, 0, 0, 1);
        ship->update(0.1f);
        EXPECT_FLOAT_EQ(ship->velocity.length(), s.expectedSpeed);
        EXPECT_EQ(ship->velocity.w, 1.0f);
    }
    // Pull G m M / r^2 = 0.001 / 81 towards the sun, plus the thrust, over the mass 0.001.
    EXPECT_NEAR(ship->acceleration.x, 0.1f, 1e-6);
    EXPECT_NEAR(ship->acceleration.z, -1.0f / 81.0f, 1e-6);
    EXPECT_EQ(ship->acceleration.w, 1.0f);
    EXPECT_EQ(ship->alive, 1);
}

TEST_F(PlayerShipTest, PlanetContactKillsOnceAndStillAddsEveryPull) {
    Planet* near = new Planet(Vec4(0, 0, 0, 1), 1.0f, "fire.bmp");
    Planet* far = new Planet(Vec4(0, 0, 0, 1), 0.5f, "moon.bmp");
    head->append(near);
    head->append(far);
    ship->position = Vec4(0, 0, 0.5f, 1); // inside the first, outside the second
    ship->update(0.0f);
    EXPECT_EQ(ship->alive, 0);
    EXPECT_EQ(ship->lives, 4);
    // Both planets pulled: (1 + 0.125) * 0.001 / 0.25 towards -z, before the ship died.
    EXPECT_NEAR(ship->force.z, -(1.0f + 0.125f) * 0.001f / 0.25f, 1e-7);

    ship->kill(); // a photon in the same frame costs no second life
    EXPECT_EQ(ship->lives, 4);
    ship->update(0.0f); // dead ships do not update
    EXPECT_NEAR(ship->force.z, -(1.0f + 0.125f) * 0.001f / 0.25f, 1e-7);
}

// The acceleration of the frame of death outlives the respawn, so a NaN pull would stay for good.
TEST_F(PlayerShipTest, DeathAtAPlanetsVeryCentreLeavesNoNaNBehind) {
    head->append(new Planet(Vec4(0, 0, 0, 1), 1.0f, "fire.bmp"));
    ship->position = Vec4(0, 0, 0, 1);
    ship->update(0.0f);
    EXPECT_EQ(ship->alive, 0);
    EXPECT_TRUE(isFinite(ship->force));
    EXPECT_TRUE(isFinite(ship->acceleration));

    press({'s'});
    ship->control(&window());
    ASSERT_EQ(ship->alive, 1);
    for (int frame = 0; frame < 3; ++frame) {
        ship->move(0.1f);
        ship->update(0.1f);
    }
    for (const Vec4& v : {ship->position, ship->velocity, ship->acceleration, ship->force})
        EXPECT_TRUE(isFinite(v));
    EXPECT_EQ(ship->alive, 1);
}

TEST_F(PlayerShipTest, RespawnOnSWhileLivesRemainKeepingOtherKeys) {
    ship->acceleration = Vec4(1, 2, 3, 1);
    ship->thrust = Vec4(0.0001f, 0, 0, 1);
    ship->position = Vec4(4, 4, 4, 1);
    ship->kill();

    press({'q', ' '});
    ship->control(&window()); // dead without 's': nothing happens, nothing is taken
    EXPECT_EQ(ship->alive, 0);
    EXPECT_EQ(window().keys['q'], 1);
    EXPECT_EQ(window().keys[' '], 1);

    press({'s'});
    ship->control(&window());
    EXPECT_EQ(ship->alive, 1);
    EXPECT_EQ(ship->lives, 4);
    expectVec(ship->position, 0, 0, 9);
    expectVec(ship->velocity, 0, 0, 0);
    expectVec(ship->acceleration, 1, 2, 3); // left from the frame of death
    expectVec(ship->thrust, 0.0001f, 0, 0);
    EXPECT_EQ(photonCount(), 0);

    ship->control(
        &window()); // the first alive frame acts on the waiting keys; at rest, forward is +x
    expectVec(ship->thrust, 0.0001f, 0, 0);
    EXPECT_EQ(photonCount(), 1);

    // 's' pressed while alive waits for the next death.
    press({'s'});
    ship->control(&window());
    EXPECT_EQ(window().keys['s'], 1);
    ship->kill();
    ship->control(&window());
    EXPECT_EQ(ship->alive, 1);
    EXPECT_EQ(ship->lives, 3);
}

TEST_F(PlayerShipTest, NoRespawnAfterTheFifthDeath) {
    for (int life = 0; life < 5; ++life) {
        ship->kill();
        press({'s'});
        ship->control(&window());
    }
    EXPECT_EQ(ship->lives, 0);
    EXPECT_EQ(ship->alive, 0);
    EXPECT_EQ(window().keys['s'], 0); // still taken, to no effect
}

} // namespace
