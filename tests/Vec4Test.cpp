/*
 * Pins the arithmetic of Vec4 lane by lane, since several operations treat w differently from x, y
 * and z. A table of named lambdas covers the ordinary results within gtest's float tolerance.
 * Later tests compare exactly, because the order of sums and the rounding of products show only in
 * the last bits. The rest cover NaN, division by zero and the memory layout.
 */
#include "core/Vec4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// EXPECT_FLOAT_EQ accepts four units in the last place and takes -0 as equal to 0, so rounding and
// the sign of a zero do not fail a case.
void expectLanes(const Vec4& v, float x, float y, float z, float w) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_FLOAT_EQ(v.w, w);
}

// op runs inside the loop, after the trace is set, so a failure is reported under the case's name.
struct LaneCase {
    const char* name;
    std::function<Vec4()> op;
    Vec4 expected;
};

TEST(Vec4, LaneRulesOfEveryOperation) {
    const LaneCase cases[] = {
        {"default is all zero", [] { return Vec4(); }, Vec4(0, 0, 0, 0)},
        {"sum adds w", [] { return Vec4(1, 2, 3, 4) + Vec4(1, 1, 1, 1); }, Vec4(2, 3, 4, 5)},
        {"difference subtracts w", [] { return Vec4(1, 2, 3, 1) - Vec4(1, 2, 3, 1); },
         Vec4(0, 0, 0, 0)},
        {"in-place sum adds w",
         [] {
             Vec4 a(1, 2, 3, 4);
             a += Vec4(0.5f, 0.5f, 0.5f, 0.5f);
             return a;
         },
         Vec4(1.5f, 2.5f, 3.5f, 4.5f)},
        {"scaled sets w to 1", [] { return Vec4(1, 2, 3, 4).scaled(0); }, Vec4(0, 0, 0, 1)},
        {"scaled by -1 negates xyz", [] { return Vec4(1, -2, 3, 9).scaled(-1); },
         Vec4(-1, 2, -3, 1)},
        {"scaled4 scales w", [] { return Vec4(1, 2, 3, 4).scaled4(2); }, Vec4(2, 4, 6, 8)},
        {"divided4 divides w", [] { return Vec4(2, 4, 6, 8).divided4(2); }, Vec4(1, 2, 3, 4)},
        {"cross of axes", [] { return Vec4(1, 0, 0, 1).cross(Vec4(0, 1, 0, 1)); },
         Vec4(0, 0, 1, 0)},
        {"cross is right-handed", [] { return Vec4(0, 1, 0, 3).cross(Vec4(1, 0, 0, 5)); },
         Vec4(0, 0, -1, 0)},
        {"cross of general vectors", [] { return Vec4(1, 2, 3, 2).cross(Vec4(4, 5, 6, 7)); },
         Vec4(-3, 6, -3, 0)},
        {"cross of parallel vectors", [] { return Vec4(1, 2, 3, 1).cross(Vec4(2, 4, 6, 1)); },
         Vec4(0, 0, 0, 0)},
        {"normalize of zero keeps w",
         [] {
             // A zero length gives no direction: the answer is the x axis, where a plain division
             // would give NaN.
             Vec4 v(0, 0, 0, 5);
             v.normalize();
             return v;
         },
         Vec4(1, 0, 0, 5)},
        {"normalize below 1e-6",
         [] {
             Vec4 v(1e-7f, 0, 0, 2);
             v.normalize();
             return v;
         },
         Vec4(1, 0, 0, 2)},
        {"normalize 3-4-0",
         [] {
             // The length is sqrt(9 + 16 + 0) = 5, so x and y become 0.6 and 0.8; the 7 enters
             // neither the length nor the division.
             Vec4 v(3, 4, 0, 7);
             v.normalize();
             return v;
         },
         Vec4(0.6f, 0.8f, 0, 7)},
    };
    for (const LaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectLanes(c.op(), c.expected.x, c.expected.y, c.expected.z, c.expected.w);
    }
}

// Counting the large w values would swamp both results: 1 + 4 + 4 = 9 gives 3, and 4 + 10 + 18
// gives 32.
TEST(Vec4, LengthAndDotIgnoreW) {
    EXPECT_FLOAT_EQ(Vec4(1, 2, 2, 100).length(), 3.0f);
    EXPECT_FLOAT_EQ(Vec4(1, 2, 3, 100).dot(Vec4(4, 5, 6, -100)), 32.0f);
}

TEST(Vec4, DotAndLengthSumInTheirFixedOrder) {
    // Near 1e8 a float steps by 8, so the order of the three sums shows in the result.
    EXPECT_EQ(Vec4(-9, 1e4f, -4, 0).dot(Vec4(1, 1e4f, 1, 0)), 99999992.0f); // (z + y) + x
    // 4 + 1e8 is a tie and rounds back to 1e8, then 9 lifts it to 1e8 + 8. Starting from z would
    // end at 1e8 + 16, whose root is the next float up.
    EXPECT_EQ(Vec4(2, 1e4f, 3, 0).length(), std::sqrt(100000008.0f));       // (x + y) + z
}

// Each product is rounded to a float before it is summed, on every target: a fused multiply-add
// would keep one product exact, so cross().w would be the rounding error of a.w * b.w, not 0.
TEST(Vec4, ProductsAreRoundedBeforeTheyAreSummed) {
    auto product = [](float p, float q) {
        volatile float rounded = p * q; // stored, so it cannot be fused into the sum
        return static_cast<float>(rounded);
    };
    const Vec4 a(0.1f, 0.2f, 0.3f, 0.1f);
    const Vec4 b(0.7f, 0.11f, 0.13f, 0.3f);
    const Vec4 c = a.cross(b);
    EXPECT_EQ(c.x, product(a.y, b.z) - product(a.z, b.y));
    EXPECT_EQ(c.y, product(a.z, b.x) - product(a.x, b.z));
    EXPECT_EQ(c.z, product(a.x, b.y) - product(a.y, b.x));
    EXPECT_EQ(c.w, 0.0f);
    // The comparison is exact, so the brackets must follow the dot product's own order, from z
    // down to x; the length starts from x.
    EXPECT_EQ(a.dot(b), (product(a.z, b.z) + product(a.y, b.y)) + product(a.x, b.x));
    const float squares = (product(a.x, a.x) + product(a.y, a.y)) + product(a.z, a.z);
    EXPECT_EQ(a.length(), std::sqrt(squares));
}

// Comparisons with NaN are false, so a NaN length does not pass for a tiny one: x stays NaN
// instead of becoming 1.
TEST(Vec4, NanLengthTakesTheDivisionBranch) {
    Vec4 v(std::numeric_limits<float>::quiet_NaN(), 0, 0, 4);
    v.normalize();
    EXPECT_TRUE(std::isnan(v.x));
    EXPECT_EQ(v.w, 4.0f);
}

TEST(Vec4, DividedByZeroGivesInfinities) {
    const Vec4 v = Vec4(1, -1, 0, 2).divided4(0);
    EXPECT_TRUE(std::isinf(v.x) && v.x > 0);
    EXPECT_TRUE(std::isinf(v.y) && v.y < 0);
    EXPECT_TRUE(std::isnan(v.z));
}

// An extra member would push the size to 32, since a size is a multiple of the alignment.
TEST(Vec4, LayoutIsFourFloatsAligned16) {
    EXPECT_EQ(sizeof(Vec4), 16u);
    EXPECT_EQ(alignof(Vec4), 16u);
}

} // namespace
