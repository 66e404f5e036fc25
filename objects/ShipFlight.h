// ShipFlight: the step both kinds of ship take in every update: speed limit, forces, acceleration.
#pragma once

#include "core/Vec4.h"

class SpaceObject;

class ShipFlight {
public:
    // Limits the ship's speed to maxSpeed (world units per second), sums the planets' pull into
    // force through the ship's interactions with every object of the list, and accelerates the
    // ship by force plus drive over mass. Drive is read after the interactions, which may set it.
    static void step(SpaceObject* ship, float maxSpeed, float mass, Vec4* force, const Vec4* drive);
};
