/*
 * Checks how a planet derives its mass and orbit from its start and radius, how move turns its
 * angles and places it on the orbit, and that it draws a lit-up disc. Planets link themselves into
 * the list at SpaceObject::root, which the tests share, so it is emptied after each one. Their
 * images are named without a folder, so the GL context and the change to the data folder come
 * before any planet is made.
 */
#include "objects/Planet.h"
#include "support/GlContext.h"
#include "support/TestObjects.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>

namespace {

class PlanetTest : public ::testing::Test {
protected:
    void SetUp() override {
        GlContext::ensure();
        ASSERT_EQ(chdir(KESTRION_DATA_DIR), 0);
        SpaceObject::root = nullptr;
    }
    void TearDown() override { clearObjectList(); }
};

// The mass is the radius cubed (0.4 gives 0.064) and the orbit's radius is the distance from the
// origin in all three axes: (0, 3, 4) gives 5. The rate in degrees per second is 100 over that
// distance cubed, 100 / 125 = 0.8 here. Within 1e-5 of the origin the rate is 0, which keeps the
// division from blowing up.
TEST_F(PlanetTest, ConstructionSetsMassAndOrbit) {
    const struct {
        const char* name;
        Vec4 start;
        float radius;
        float orbitRadius, orbitRate, mass;
    } cases[] = {
        {"sun at the origin", Vec4(0, 0, 0, 1), 1.0f, 0.0f, 0.0f, 1.0f},
        {"inside 1e-5 of the origin", Vec4(0.000009f, 0, 0, 1), 0.4f, 0.000009f, 0.0f, 0.064f},
        {"inner planet", Vec4(3, 0, 0, 1), 0.4f, 3.0f, 100.0f / 27.0f, 0.064f},
        {"outer planet behind the sun", Vec4(-9, 0, 0, 1), 0.4f, 9.0f, 0.13717421f, 0.064f},
        {"out of the plane", Vec4(0, 3, 4, 1), 0.1f, 5.0f, 0.8f, 0.001f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearObjectList();
        Planet* p = new Planet(c.start, c.radius, "moon.bmp");
        EXPECT_EQ(p->type(), 1);
        EXPECT_FLOAT_EQ(p->radius, c.radius);
        EXPECT_FLOAT_EQ(p->mass, c.mass);
        EXPECT_FLOAT_EQ(p->orbitRadius, c.orbitRadius);
        EXPECT_FLOAT_EQ(p->orbitRate, c.orbitRate);
        EXPECT_EQ(p->spinRate, 5.0f);
        EXPECT_EQ(p->spinAngle, 0.0f);
        EXPECT_EQ(p->orbitAngle, 0.0f);
        EXPECT_NE(p->quadric, nullptr);
    }
}

TEST_F(PlanetTest, FirstMoveStartsEveryOrbitOnThePositiveXAxis) {
    Planet* p = new Planet(Vec4(-3, 0, 4, 7), 0.4f, "mars.bmp");
    // Only the distance of the start survives: (-3, 0, 4) becomes (5, 0, 0), in the plane z = 0,
    // and w is kept.
    p->move(0.0f);
    EXPECT_FLOAT_EQ(p->position.x, 5.0f);
    EXPECT_FLOAT_EQ(p->position.y, 0.0f);
    EXPECT_EQ(p->position.z, 0.0f);
    EXPECT_EQ(p->position.w, 7.0f);

    // A quarter orbit with pi taken as 3.1415: cos is a little above 0.
    p->orbitAngle = 90.0f - p->orbitRate;
    p->move(1.0f);
    EXPECT_FLOAT_EQ(p->orbitAngle, 90.0f);
    // The factor is 3.1415 / 180. It leaves x at about 0.00023, well above the tolerance, so a
    // more exact pi would fail here.
    EXPECT_NEAR(p->position.x, 5.0 * std::cos(90.0 * 0.01745277777777778), 1e-6);
    EXPECT_FLOAT_EQ(p->position.y, 5.0f);
    EXPECT_GT(p->position.x, 0.0f);
    // The kinematic orbit never touches velocity or acceleration, dead or alive.
    p->alive = 0;
    p->move(1.0f);
    EXPECT_EQ(p->velocity.x + p->velocity.y + p->velocity.z, 0.0f);
    EXPECT_EQ(p->acceleration.x + p->acceleration.y + p->acceleration.z, 0.0f);
    // The angle grew in the move made after alive was cleared.
    EXPECT_GT(p->orbitAngle, 90.0f);
}

TEST_F(PlanetTest, AnglesWrapOnceAndOnlyAbove360) {
    const struct {
        float before, dt, after;
    } cases[] = {
        {355.0f, 1.0f, 360.0f}, // exactly 360 stays
        {356.0f, 1.0f, 1.0f},   // 361 wraps
        {0.0f, 150.0f, 390.0f}, // 750 is wrapped once only
    };
    // At the origin the orbit rate is 0, so only the spin of 5 degrees per second changes. The
    // wrap takes off 360 once and is no remainder: 150 s add 750, which leaves 390.
    Planet* p = new Planet(Vec4(0, 0, 0, 1), 1.0f, "fire.bmp");
    for (const auto& c : cases) {
        p->spinAngle = c.before;
        p->move(c.dt);
        EXPECT_FLOAT_EQ(p->spinAngle, c.after) << c.before << " + 5 x " << c.dt;
        EXPECT_EQ(p->position.x, 0.0f); // the sun only spins
    }
}

TEST_F(PlanetTest, DrawsATexturedSphereWithoutGlErrors) {
    Planet* p = new Planet(Vec4(0, 0, 0, 1), 1.0f, "fire.bmp");
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Four units span the view, so with 200 pixels to each half the sphere of radius 1 reaches 100
    // pixels from the centre. Pixel (2, 2) lies far outside it.
    glOrtho(-2, 2, -2, 2, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    p->beginDraw();
    p->draw();
    p->endDraw();
    unsigned char centre[3], corner[3];
    glReadPixels(200, 200, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, centre);
    glReadPixels(2, 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, corner);
    EXPECT_GT(centre[0] + centre[1] + centre[2], 100); // the sun's face
    EXPECT_EQ(corner[0] + corner[1] + corner[2], 0);   // outside the sphere
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
