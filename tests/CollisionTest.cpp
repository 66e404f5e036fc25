#include "app/SceneView.h"
#include "core/HitCandidates.h"
#include "objects/Photon.h"
#include "objects/PlayerShip.h"
#include "support/GlContext.h"
#include "support/TestObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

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

struct Outcome {
    SpaceObject* hit;
    float best;
    Vec4 contact;
};

// A search of the whole list from its head, through the kept candidates when shortcut is set.
Outcome search(bool shortcut, SpaceObject* searcher, float limit, SpaceObject* ignore) {
    Outcome out{nullptr, limit, Vec4(-7, -7, -7, -7)};
    out.hit = shortcut ? HitCandidates::nearestHit(searcher, SpaceObject::root, &out.best,
                                                   &out.contact, ignore)
                       : searcher->nearestHit(SpaceObject::root, &out.best, &out.contact, ignore);
    return out;
}

// Same object, and the same bits of time and contact.
void expectSame(const Outcome& a, const Outcome& b, int searcherIndex) {
    EXPECT_EQ(a.hit, b.hit) << "searcher " << searcherIndex;
    EXPECT_EQ(std::memcmp(&a.best, &b.best, sizeof a.best), 0) << "searcher " << searcherIndex;
    EXPECT_EQ(std::memcmp(&a.contact, &b.contact, sizeof a.contact), 0)
        << "searcher " << searcherIndex;
}

// A crowded field of every kind of radius, exact duplicates for ties, dead objects and ignored
// ones: each photon-like searcher finds exactly what the walk of the whole list finds.
TEST_F(CollisionTest, CandidatesFindsWhatTheWholeWalkFinds) {
    std::mt19937 random(12);
    std::uniform_real_distribution<float> spread(-3.0f, 3.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float radii[] = {0.0f, -0.0f, 0.00001f, 0.0000101f, 0.2f, 0.5f, 1.5f, nan, -0.3f};
    make(Vec4(0, 0, 0, 1), Vec4(), 0.0f); // the head
    std::vector<SpaceObject*> all;
    for (int i = 0; i < 300; ++i) {
        const Vec4 p(spread(random), spread(random), spread(random), 1);
        const Vec4 v(spread(random), spread(random), spread(random), 1);
        ProbeObject* o = make(p, v, radii[random() % (sizeof radii / sizeof radii[0])]);
        o->alive = random() % 5 != 0;
        all.push_back(o);
        if (i % 25 == 0) // a twin, hit at exactly the same time: the later one must win
            all.push_back(make(p, v, o->radius));
    }

    HitCandidates candidates(SpaceObject::root);
    int hits = 0;
    int index = 0;
    for (SpaceObject* searcher : all) {
        if (searcher->radius != 0.0f)
            continue;
        SpaceObject* ignore = random() % 3 == 0 ? all[random() % all.size()] : nullptr;
        const float limit = random() % 4 == 0 ? 0.05f : 2.0f;
        const Outcome walked = search(false, searcher, limit, ignore);
        expectSame(search(true, searcher, limit, ignore), walked, index++);
        hits += walked.hit != nullptr;
    }
    EXPECT_GT(hits, 20); // the field is crowded enough to test something
}

TEST_F(CollisionTest, CandidatesTiesGoToTheLaterObjectAsInTheWalk) {
    make(Vec4(0, 0, 0, 1), Vec4(), 0.0f);
    ProbeObject* photon = make(Vec4(-2, 0, 0, 1), Vec4(1, 0, 0, 1), 0.0f);
    make(Vec4(0, 0, 0, 1), Vec4(), 0.5f);
    ProbeObject* later = make(Vec4(0, 0, 0, 1), Vec4(), 0.5f);
    HitCandidates candidates(SpaceObject::root);
    const Outcome out = search(true, photon, 5.0f, nullptr);
    EXPECT_EQ(out.hit, later);
    EXPECT_FLOAT_EQ(out.best, 1.5f);
}

// Objects appended while the set is active are candidates too; searchers with a radius, other
// chains and searches outside an active set walk the whole list, where a radius-0 object can be
// hit.
TEST_F(CollisionTest, CandidatesLateObjectsAndOtherSearchesAreNotMissed) {
    make(Vec4(0, 0, 0, 1), Vec4(), 0.0f);
    ProbeObject* photon = make(Vec4(-2, 0, 0, 1), Vec4(1, 0, 0, 1), 0.0f);
    HitCandidates* candidates = new HitCandidates(SpaceObject::root);
    ProbeObject* late = make(Vec4(0, 0, 0, 1), Vec4(), 0.5f);
    EXPECT_EQ(search(true, photon, 5.0f, nullptr).hit, late);

    ProbeObject* ball = make(Vec4(-4, 0, 0, 1), Vec4(1, 0, 0, 1), 0.5f);
    ProbeObject* dust = make(Vec4(-3, 0, 0, 1), Vec4(), 0.0f);
    EXPECT_EQ(search(true, ball, 5.0f, late).hit, dust);
    float best = 5.0f;
    Vec4 contact;
    EXPECT_EQ(HitCandidates::nearestHit(ball, photon, &best, &contact, late), dust);

    delete candidates;
    EXPECT_EQ(HitCandidates::active, nullptr);
    // A set kept past its pass would still offer late, and not dust.
    late->radius = 0.0f;
    dust->position = Vec4(1, 0, 0, 1);
    dust->radius = 0.5f;
    EXPECT_EQ(search(true, photon, 5.0f, nullptr).hit, dust);
}

// In the frame cycle the set lives exactly through the update pass: a photon hits a ship that
// entered the list earlier in the same pass, and no set outlives the sweep.
TEST(CollisionFrameTest, CandidatesLetPhotonsInTheFrameCycleHitShipsMadeInTheSamePass) {
    GlContext::ensure();
    SpaceObject::root = nullptr;
    SceneView view(400, 400, "Kestrion");
    std::vector<std::string> log;
    struct Maker : ProbeObject {
        using ProbeObject::ProbeObject;
        SpaceObject* made = nullptr;
        void update(float) override {
            EXPECT_NE(HitCandidates::active, nullptr);
            if (made == nullptr) {
                made = new ProbeObject(Vec4(0, 0, 0, 1), "ship", log);
                made->radius = 0.5f;
                SpaceObject::root->append(made);
            }
        }
    };
    auto* head = new Maker(Vec4(0, 0, 0, 1), "head", &log);
    view.sceneRoot = head;
    auto* photon = new Photon(Vec4(-1.0f, 0, 0, 1), Vec4(1, 0, 0, 1), nullptr);
    head->append(photon);
    view.player = new PlayerShip(Vec4(0, 0, 9, 1));
    head->append(view.player);

    view.simulate(0.1f);
    EXPECT_EQ(HitCandidates::active, nullptr);
    // The photon hit the new ship, and the sweep took both; the explosion follows the player.
    EXPECT_EQ(log, (std::vector<std::string>{"move:head", "update:ship", "delete:ship"}));
    EXPECT_EQ(head->next, view.player);
    ASSERT_NE(view.player->next, nullptr);
    EXPECT_EQ(view.player->next->type(), 4);
    clearObjectList();
}

} // namespace
