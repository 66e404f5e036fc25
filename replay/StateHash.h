// StateHash: a 64-bit hash of everything the simulation carries from one frame to the next.
#pragma once

#include <cstdint>

class SpaceObject;
class PlayerShip;

class StateHash {
public:
    std::uint64_t value; // FNV-1a over the bytes added so far

    StateHash();

    void add(const void* bytes, unsigned long count);
    void addInt(std::int32_t v);
    void addFloat(float v); // its bit pattern, so -0 and 0 or two NaNs differ as the game sees them

    // The state after a frame: every object of the list in order with its kind's own fields,
    // the player's, the key flags not yet taken and the random generator's state.
    static std::uint64_t of(const SpaceObject* root, const PlayerShip* player, const int* keys,
                            int keyCount);

    // FNV-1a of a run of bytes, for fingerprints.
    static std::uint64_t ofBytes(const void* bytes, unsigned long count);
};
