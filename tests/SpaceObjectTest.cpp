/*
 * Checks the linked list of space objects and the motion step, using probe objects that can write
 * their calls to a log. An object constructed while the static root is null becomes the root;
 * appending hangs later ones behind it, and the chain walks follow those links. The tests share
 * that one pointer, so it is reset before each of them. Clearing the list deletes what it holds,
 * so objects on the stack must be detached from root first.
 */
#include "support/TestObjects.h"

#include <gtest/gtest.h>

namespace {

class SpaceObjectTest : public ::testing::Test {
protected:
    void SetUp() override { SpaceObject::root = nullptr; }
    void TearDown() override { clearObjectList(); }
    std::vector<std::string> log;
};

TEST_F(SpaceObjectTest, FirstConstructedBecomesRootAndNewObjectsStartClean) {
    auto* first = new ProbeObject(Vec4(1, 2, 3, 1));
    auto* second = new ProbeObject(Vec4(4, 5, 6, 7));
    EXPECT_EQ(SpaceObject::root, first);
    first->append(second);
    auto* third = new ProbeObject(Vec4()); // never appended
    EXPECT_EQ(SpaceObject::root, first);
    for (SpaceObject* o : {static_cast<SpaceObject*>(second), static_cast<SpaceObject*>(third)}) {
        EXPECT_EQ(o->alive, 1);
        EXPECT_EQ(o->radius, 0.0f);
        EXPECT_EQ(o->velocity.x + o->velocity.y + o->velocity.z + o->velocity.w, 0.0f);
        EXPECT_EQ(o->acceleration.x + o->acceleration.y + o->acceleration.z + o->acceleration.w,
                  0.0f);
    }
    EXPECT_EQ(third->next, nullptr);
    EXPECT_EQ(second->position.w, 7.0f);
    // Clearing the list cannot reach an unlinked object, so it is freed here.
    delete third;
}

TEST_F(SpaceObjectTest, AppendKeepsCallOrderAndIgnoresNull) {
    auto* a = new ProbeObject(Vec4(), "a");
    auto* b = new ProbeObject(Vec4(), "b");
    auto* c = new ProbeObject(Vec4(), "c");
    a->append(b);
    EXPECT_EQ(a->next, b);
    a->append(c);
    a->append(nullptr);
    EXPECT_EQ(b->next, c);
    EXPECT_EQ(c->next, nullptr);
}

// Position gains v * dt + a * dt * dt / 2 with the velocity from before the step: in the first
// case z = 0 + 2 * 0.25 / 2 = 0.25. Using the new velocity would carry it further. A zero time
// step or a dead object changes nothing.
TEST_F(SpaceObjectTest, MoveIntegratesWithTheOldVelocity) {
    struct Case {
        Vec4 velocity, acceleration;
        float dt;
        int alive;
        Vec4 position, newVelocity;
    } cases[] = {
        {Vec4(1, 0, 0, 0), Vec4(0, 0, 2, 0), 0.5f, 1, Vec4(0.5f, 0, 0.25f, 0), Vec4(1, 0, 1, 0)},
        {Vec4(1, 2, 3, 0), Vec4(4, 5, 6, 0), 0.0f, 1, Vec4(0, 0, 0, 0), Vec4(1, 2, 3, 0)},
        {Vec4(1, 2, 3, 0), Vec4(4, 5, 6, 0), 1.0f, 0, Vec4(0, 0, 0, 0), Vec4(1, 2, 3, 0)},
    };
    for (const Case& c : cases) {
        ProbeObject o(Vec4(0, 0, 0, 0));
        o.velocity = c.velocity;
        o.acceleration = c.acceleration;
        o.alive = c.alive;
        o.move(c.dt);
        EXPECT_FLOAT_EQ(o.position.x, c.position.x);
        EXPECT_FLOAT_EQ(o.position.y, c.position.y);
        EXPECT_FLOAT_EQ(o.position.z, c.position.z);
        EXPECT_FLOAT_EQ(o.velocity.x, c.newVelocity.x);
        EXPECT_FLOAT_EQ(o.velocity.y, c.newVelocity.y);
        EXPECT_FLOAT_EQ(o.velocity.z, c.newVelocity.z);
        SpaceObject::root = nullptr; // o lives on the stack; the list must not delete it
    }
}

// A faster velocity keeps its direction at the limit's speed, whatever the limit; w is untouched.
TEST_F(SpaceObjectTest, LimitSpeedScalesDownToTheGivenLimit) {
    // Speed counts x, y and z alone: (0, 3, 4) is 5 long, so limit 1 scales it by 0.2 to (0, 0.6,
    // 0.8) although w is 7.
    const struct {
        float limit;
        Vec4 velocity, expected;
    } cases[] = {
        {1.0f, Vec4(0, 3, 4, 7), Vec4(0, 0.6f, 0.8f, 7)},
        {2.5f, Vec4(0, 3, 4, 7), Vec4(0, 1.5f, 2.0f, 7)},
        {0.5f, Vec4(-6, 0, 8, 1), Vec4(-0.3f, 0, 0.4f, 1)},
        {10.0f, Vec4(-6, 0, 8, 1), Vec4(-6, 0, 8, 1)}, // already slower: unchanged
        {5.0f, Vec4(3, 0, 4, 1), Vec4(3, 0, 4, 1)},    // exactly at the limit: unchanged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        ProbeObject o(Vec4(0, 0, 0, 1));
        o.velocity = c.velocity;
        o.limitSpeed(c.limit);
        EXPECT_FLOAT_EQ(o.velocity.x, c.expected.x);
        EXPECT_FLOAT_EQ(o.velocity.y, c.expected.y);
        EXPECT_FLOAT_EQ(o.velocity.z, c.expected.z);
        EXPECT_EQ(o.velocity.w, c.expected.w);
        SpaceObject::root = nullptr; // o lives on the stack; the list must not delete it
    }
}

// An object that appends a new one to the list the first time a walk reaches it.
class Spawner : public ProbeObject {
public:
    using ProbeObject::ProbeObject;
    // Stops a second append. In the interact walk s is called once per other object, so without
    // the flag each late arrival would cause another and the walk would not end.
    bool spawned = false;
    void spawn() {
        if (!spawned) {
            spawned = true;
            // Appending through root puts the new object at the tail, ahead of the running walk.
            SpaceObject::root->append(new ProbeObject(Vec4(), "late", log));
        }
    }
    void move(float dt) override {
        // The base call logs first, so s comes before late. The walk has to read the next link
        // after this returns, or it would miss the new object.
        ProbeObject::move(dt);
        spawn();
    }
    void update(float dt) override {
        ProbeObject::update(dt);
        spawn();
    }
    void draw() override {
        ProbeObject::draw();
        spawn();
    }
    void interact(SpaceObject* other) override {
        ProbeObject::interact(other);
        spawn();
    }
};

TEST_F(SpaceObjectTest, WalksVisitInListOrderAndReachObjectsAppendedDuringTheWalk) {
    struct Walk {
        const char* name;
        // The interact row differs from the others: it starts from s, the second object, and
        // passes the head as the place to begin. Its expected log has no s>s, so an object skips
        // itself.
        void (*run)(SpaceObject* head);
        std::vector<std::string> expected;
    } walks[] = {
        {"move", [](SpaceObject* h) { h->moveChain(0.1f); }, {"move:a", "move:s", "move:late"}},
        {"update",
         [](SpaceObject* h) { h->updateChain(0.1f); },
         {"update:a", "update:s", "update:late"}},
        {"draw",
         [](SpaceObject* h) { h->drawChain(); },
         {"begin:a", "draw:a", "end:a", "begin:s", "draw:s", "end:s", "begin:late", "draw:late",
          "end:late"}},
        {"interact",
         [](SpaceObject* h) { static_cast<ProbeObject*>(h->next)->interactChain(h); },
         {"interact:s>a", "interact:s>late"}},
    };
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.name);
        // The spawner appends through root, so a must become the root again for each row.
        clearObjectList();
        log.clear();
        auto* a = new ProbeObject(Vec4(), "a", &log);
        a->append(new Spawner(Vec4(), "s", &log));
        w.run(a);
        EXPECT_EQ(log, w.expected);
    }
}

} // namespace
