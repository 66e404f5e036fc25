// Fnv1a: the 64-bit FNV-1a hash, over bytes and over the game's numbers as the replay file has
// them.
#include "replay/Fnv1a.h"

#include <cstring>

namespace {
const std::uint64_t offsetBasis = 14695981039346656037ull;
const std::uint64_t prime = 1099511628211ull;
} // namespace

Fnv1a::Fnv1a() : value(offsetBasis) {}

void Fnv1a::add(const void* bytes, unsigned long count) {
    const unsigned char* b = static_cast<const unsigned char*>(bytes);
    for (unsigned long i = 0; i < count; ++i) {
        value ^= b[i];
        value *= prime;
    }
}

void Fnv1a::addInt(std::int32_t v) {
    unsigned char b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<unsigned char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xff);
    add(b, sizeof b);
}

void Fnv1a::addFloat(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    addInt(static_cast<std::int32_t>(bits));
}

std::uint64_t Fnv1a::ofBytes(const void* bytes, unsigned long count) {
    Fnv1a h;
    h.add(bytes, count);
    return h.value;
}
