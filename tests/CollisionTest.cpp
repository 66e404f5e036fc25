#include "support/TestObjects.h"

#include <gtest/gtest.h>

namespace {

class CollisionTest : public ::testing::Test {
protected:
    void SetUp() override { SpaceObject::root = nullptr; }
    void TearDown() override { clearObjectList(); }

    ProbeObject* make(Vec4 position, Vec4 velocity, float radius) {
        auto* o = new ProbeObject(position);
        o->velocity = velocity;
        o->radius = radius;
        if (SpaceObject::root != o)
            SpaceObject::root->append(o);
        return o;
    }
};

TEST_F(CollisionTest, SweepTestCases) {
    const float untouched = -42.0f;
    struct Case {
        const char* name;
        Vec4 posA, velA;
        float radA;
        Vec4 posB, velB;
        float radB;
        int hit;
        float time;
        Vec4 contact;
    } cases[] = {
        {"head-on approach", Vec4(-2, 0, 0, 1), Vec4(1, 0, 0, 1), 0.5f, Vec4(0, 0, 0, 1), Vec4(),
         0.5f, 1, 1.0f, Vec4(-0.5f, 0, 0, 2)},
        {"contact splits by radius", Vec4(-3, 0, 0, 1), Vec4(1, 0, 0, 1), 1.0f, Vec4(0, 0, 0, 1),
         Vec4(), 0.0f + 0.5f, 1, 1.5f, Vec4(-0.5f, 0, 0, 2)},
        {"both moving", Vec4(-2, 0, 0, 0), Vec4(1, 0, 0, 0), 0.5f, Vec4(2, 0, 0, 0),
         Vec4(-1, 0, 0, 0), 0.5f, 1, 1.5f, Vec4(0, 0, 0, 2)},
        {"moving apart", Vec4(-2, 0, 0, 1), Vec4(-1, 0, 0, 1), 0.5f, Vec4(0, 0, 0, 1), Vec4(), 0.5f,
         0, untouched, Vec4()},
        {"zero radii", Vec4(-2, 0, 0, 1), Vec4(1, 0, 0, 1), 0.0f, Vec4(0, 0, 0, 1), Vec4(), 0.0f, 0,
         untouched, Vec4()},
        {"radii summing to 1e-5", Vec4(-2, 0, 0, 1), Vec4(1, 0, 0, 1), 0.000005f, Vec4(0, 0, 0, 1),
         Vec4(), 0.000005f, 0, untouched, Vec4()},
        {"miss to the side", Vec4(-2, 2, 0, 1), Vec4(1, 0, 0, 1), 0.5f, Vec4(0, 0, 0, 1), Vec4(),
         0.5f, 0, untouched, Vec4()},
        {"equal velocities", Vec4(-2, 0, 0, 1), Vec4(1, 1, 0, 1), 0.5f, Vec4(0, 0, 0, 1),
         Vec4(1, 1, 0, 1), 0.5f, 0, untouched, Vec4()},
        {"overlapping now reports separation", Vec4(-0.5f, 0, 0, 1), Vec4(1, 0, 0, 1), 0.5f,
         Vec4(0, 0, 0, 1), Vec4(), 0.5f, 1, 1.5f, Vec4(0.5f, 0, 0, 2)},
        // First touch at 5e-6 s is below 1e-5: the later root, the separation at 2 s + 5e-6,
        // counts.
        {"near-zero first root", Vec4(-1.000005f, 0, 0, 1), Vec4(1, 0, 0, 1), 0.5f,
         Vec4(0, 0, 0, 1), Vec4(), 0.5f, 1, 2.000005f, Vec4(0.5f, 0, 0, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearObjectList();
        ProbeObject* a = make(c.posA, c.velA, c.radA);
        ProbeObject* b = make(c.posB, c.velB, c.radB);
        float time = untouched;
        Vec4 contact(untouched, untouched, untouched, untouched);
        ASSERT_EQ(a->sweepTest(b, &time, &contact), c.hit);
        if (c.hit) {
            EXPECT_NEAR(time, c.time, 1e-5);
            EXPECT_NEAR(contact.x, c.contact.x, 1e-5);
            EXPECT_NEAR(contact.y, c.contact.y, 1e-5);
            EXPECT_NEAR(contact.z, c.contact.z, 1e-5);
            EXPECT_FLOAT_EQ(contact.w, 2.0f);
        } else {
            EXPECT_EQ(time, untouched);
            EXPECT_EQ(contact.x, untouched);
        }
    }
}

TEST_F(CollisionTest, NearestHitTakesTheEarliestStrictlyInsideTheWindow) {
    ProbeObject* searcher = make(Vec4(0, 0, 0, 1), Vec4(1, 0, 0, 1), 0.0f);
    ProbeObject* far = make(Vec4(3, 0, 0, 1), Vec4(), 0.5f);     // touched at 2.5
    ProbeObject* near = make(Vec4(1.5f, 0, 0, 1), Vec4(), 0.5f); // touched at 1.0
    make(Vec4(9, 9, 9, 1), Vec4(), 0.5f);                        // never touched

    float best = 10.0f;
    Vec4 contact;
    EXPECT_EQ(searcher->nearestHit(SpaceObject::root, &best, &contact, nullptr), near);
    EXPECT_FLOAT_EQ(best, 1.0f);
    EXPECT_FLOAT_EQ(contact.x, 1.0f);

    best = 10.0f;
    EXPECT_EQ(searcher->nearestHit(SpaceObject::root, &best, &contact, near), far);
    EXPECT_FLOAT_EQ(best, 2.5f);

    // A window that ends exactly at the contact, or before it, finds nothing and changes nothing.
    for (float window : {1.0f, 0.1f, 0.0f}) {
        best = window;
        contact = Vec4(7, 7, 7, 7);
        EXPECT_EQ(searcher->nearestHit(SpaceObject::root, &best, &contact, nullptr), nullptr);
        EXPECT_EQ(best, window);
        EXPECT_EQ(contact.x, 7.0f);
    }
}

TEST_F(CollisionTest, NearestHitTieGoesToTheObjectNearerTheTail) {
    ProbeObject* searcher = make(Vec4(0, 0, 0, 1), Vec4(1, 0, 0, 1), 0.0f);
    ProbeObject* above = make(Vec4(2, 0.1f, 0, 1), Vec4(), 0.5f);
    ProbeObject* below = make(Vec4(2, -0.1f, 0, 1), Vec4(), 0.5f);
    float best = 10.0f;
    Vec4 contact;
    EXPECT_EQ(searcher->nearestHit(SpaceObject::root, &best, &contact, nullptr), below);
    // The head of the chain is searched too, and loses ties to later objects.
    clearObjectList();
    ProbeObject* head = make(Vec4(2, 0.1f, 0, 1), Vec4(), 0.5f);
    searcher = make(Vec4(0, 0, 0, 1), Vec4(1, 0, 0, 1), 0.0f);
    best = 10.0f;
    EXPECT_EQ(searcher->nearestHit(SpaceObject::root, &best, &contact, nullptr), head);
    above = make(Vec4(2, -0.1f, 0, 1), Vec4(), 0.5f);
    best = 10.0f;
    EXPECT_EQ(searcher->nearestHit(SpaceObject::root, &best, &contact, nullptr), above);
}

TEST_F(CollisionTest, NearestHitSkipsSelfIgnoredAndEqualVelocities) {
    ProbeObject* owner = make(Vec4(0, 0, 0, 1), Vec4(), 0.2f);
    ProbeObject* photon = make(Vec4(0, 0, 0, 1), Vec4(1, 0, 0, 1), 0.1f); // inside its owner
    make(Vec4(0.5f, 0, 0, 1), Vec4(1, 0, 0, 1), 0.5f);                    // flies alongside
    float best = 10.0f;
    Vec4 contact;
    EXPECT_EQ(photon->nearestHit(SpaceObject::root, &best, &contact, owner), nullptr);
    EXPECT_EQ(best, 10.0f);
    // Without the exclusion the owner is found, at the moment the photon leaves it.
    EXPECT_EQ(photon->nearestHit(SpaceObject::root, &best, &contact, nullptr), owner);
    EXPECT_FLOAT_EQ(best, 0.3f);
}

} // namespace
