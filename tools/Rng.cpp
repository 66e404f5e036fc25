// Rng: a small seeded pseudo-random generator whose sequence is the same on every platform.
#include "Rng.h"

// Advances a 64-bit counter by a constant and scrambles it for output, so results depend only on
// the seed and the number of draws. uniform takes two draws, below at most one.
Rng::Rng(std::uint64_t seed) : state(seed) {}

std::uint32_t Rng::nextU32() {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<std::uint32_t>(z >> 32);
}

double Rng::uniform() {
    const std::uint64_t high = nextU32();
    const std::uint64_t low = nextU32();
    // Keeps the 53 bits a double holds exactly, so 1 is never reached.
    const std::uint64_t bits = ((high << 32) | low) >> 11;
    return static_cast<double>(bits) * (1.0 / 9007199254740992.0); // 2^53
}

double Rng::range(double low, double high) {
    return low + (high - low) * uniform();
}

int Rng::below(int count) {
    if (count <= 0)
        return 0;
    return static_cast<int>(nextU32() % static_cast<std::uint32_t>(count));
}
