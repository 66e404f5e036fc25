// Blow: what destroyed an object, as the frame cycle's watchers learn it.
#pragma once

// Unscoped in a namespace of its own, like ObjectType, so the numbers sit in an int field as they
// are.
namespace Blow {
enum Id : int {
    none = 0,         // alive, or dead of old age (a photon, an explosion)
    playerPhoton = 1, // a photon the player's ship fired
    enemyPhoton = 2,  // a photon an enemy ship fired, whether that ship lives or not
    planet = 3,       // flew into a planet
};
} // namespace Blow
