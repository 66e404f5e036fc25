// StateHash: a 64-bit hash of everything the simulation carries from one frame to the next.
#pragma once

#include <cstdint>

class SpaceObject;
class PlayerShip;

class StateHash {
public:
    // The state after a frame: every object of the list in order with its kind's own fields,
    // the player's, the key flags not yet taken and the random generator's state.
    static std::uint64_t of(const SpaceObject* root, const PlayerShip* player, const int* keys,
                            int keyCount);
};
