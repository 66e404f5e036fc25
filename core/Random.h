// Random: the game's one pseudo-random source, a fixed generator of integers from 0 to 32767.
#pragma once

#include "core/Vec4.h"

#include <cstdint>

// The same sequence on every platform and C library, so a run can be replayed anywhere: the
// linear congruential generator of the C standard's sample rand(), started from its default seed
// and never reseeded by the game.
class Random {
public:
    static constexpr int maxValue = 32767; // largest value next() returns

    static int next();

    // For tests that replay or steer the sequence.
    static std::uint32_t state();
    static void setState(std::uint32_t state);

    // Maps a generator value onto -1..1: 0 gives -1 and maxValue gives 1.
    static float toSigned(int value);

private:
    static std::uint32_t seed; // generator state
};

// A fresh value from -1 to 1.
float randomSigned();
// centre plus three fresh values from -spread to spread on x, y, z (drawn in that order); the
// offset's w is 1, so the result's w is centre.w + 1.
Vec4 randomAround(const Vec4& centre, float spread);
// base + r * range on all four lanes, for one fresh value r from -1 to 1.
Vec4 randomAlong(const Vec4& base, const Vec4& range);
