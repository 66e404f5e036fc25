// Rng: a small seeded pseudo-random generator whose sequence is the same on every platform.
#pragma once

#include <cstdint>

class Rng {
public:
    explicit Rng(std::uint64_t seed);

    std::uint32_t nextU32();
    // Uniform in [0, 1), built from 53 bits so that no library distribution is involved.
    double uniform();
    // Uniform in [low, high).
    double range(double low, double high);
    // Uniform integer in [0, count).
    int below(int count);

private:
    std::uint64_t state; // splitmix64 state
};
