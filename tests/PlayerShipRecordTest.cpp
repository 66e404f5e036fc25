/*
 * Builds a player's ship on the stack, with no GL context or window, and compares its starting
 * fields with fixed values. The constructor makes the ship the head of an empty list, so the
 * shared root is cleared first.
 */
#include "objects/PlayerShip.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerShipRecord, StartsAsTheRecordSays) {
    SpaceObject::root = nullptr;
    PlayerShip ship(Vec4(0, 0, 9, 1));
    EXPECT_EQ(SpaceObject::root, &ship);
    EXPECT_EQ(ship.type(), 3);
    EXPECT_EQ(ship.lives, 5);
    EXPECT_FLOAT_EQ(ship.mass, 0.001f);
    EXPECT_FLOAT_EQ(ship.radius, 0.2f);
    const struct {
        const char* name;
        Vec4 value, expected;
    } vectors[] = {
        {"position", ship.position, Vec4(0, 0, 9, 1)},
        {"velocity", ship.velocity, Vec4(0, 0, -0.1f, 1)},
        {"acceleration", ship.acceleration, Vec4()},
        {"up", ship.up, Vec4(0, 1, 0, 1)},
        {"force", ship.force, Vec4()},
        {"thrust", ship.thrust, Vec4()},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.name);
        EXPECT_FLOAT_EQ(v.value.x, v.expected.x);
        EXPECT_FLOAT_EQ(v.value.y, v.expected.y);
        EXPECT_FLOAT_EQ(v.value.z, v.expected.z);
        EXPECT_FLOAT_EQ(v.value.w, v.expected.w);
    }
    // The ship goes away with this scope, and the root must not keep pointing at it for the next
    // test.
    SpaceObject::root = nullptr;
}

} // namespace
