// Simulation: the version of the game's rules and arithmetic, which replays are tied to.
#pragma once

#include <cstdint>

namespace Simulation {
// Raised by every change meant to alter how a game plays (and the golden replays recorded again
// with it), never by any other: a replay plays the same in every game of its version.
// 1: the first release's rules. 2: a key press pushes the player's ship the same at any frame
// rate.
constexpr std::uint32_t version = 2;
} // namespace Simulation
