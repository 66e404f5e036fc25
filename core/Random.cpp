// Random: the game's one pseudo-random source, a fixed generator of integers from 0 to 32767.
#include "core/Random.h"

std::uint32_t Random::seed = 1;

int Random::next() {
    const std::uint32_t multiplier = 1103515245u;
    const std::uint32_t increment = 12345u;
    seed = seed * multiplier + increment; // modulo 2^32 by unsigned wrap-around
    return static_cast<int>((seed >> 16) & static_cast<std::uint32_t>(maxValue));
}

std::uint32_t Random::state() {
    return seed;
}

void Random::setState(std::uint32_t state) {
    seed = state;
}

float Random::toSigned(int value) {
    const float step = 2.0f / 32767.0f; // held as a float: 6.1037019e-05
    return static_cast<float>(value) * step - 1.0f;
}

float randomSigned() {
    return Random::toSigned(Random::next());
}

Vec4 randomAround(const Vec4& centre, float spread) {
    // Separate statements fix the order of the draws.
    const float x = randomSigned();
    const float y = randomSigned();
    const float z = randomSigned();
    return centre + Vec4(x, y, z, 1.0f).scaled(spread);
}

Vec4 randomAlong(const Vec4& base, const Vec4& range) {
    const float r = randomSigned();
    return base + range.scaled4(r);
}
