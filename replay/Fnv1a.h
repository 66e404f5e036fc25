// Fnv1a: the 64-bit FNV-1a hash, over bytes and over the game's numbers as the replay file has
// them.
#pragma once

#include <cstdint>

class Fnv1a {
public:
    std::uint64_t value; // the hash of the bytes added so far

    Fnv1a();

    void add(const void* bytes, unsigned long count);
    void addInt(std::int32_t v); // four bytes, least significant first
    void addFloat(float v); // its bit pattern, so -0 and 0 or two NaNs differ as the game sees them

    static std::uint64_t ofBytes(const void* bytes, unsigned long count);
};
