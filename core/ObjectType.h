// ObjectType: the kinds of scene object, numbered as SpaceObject::type reports them.
#pragma once

// Unscoped in a namespace of its own, so the numbers compare with type()'s int as they are and
// the names stay apart from the classes they name.
namespace ObjectType {
enum Id : int {
    StarBox = 0,
    Planet = 1,
    EnemyShip = 2,
    PlayerShip = 3,
    Explosion = 4,
    Photon = 5,
};
} // namespace ObjectType
