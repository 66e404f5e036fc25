// ShipFlight: the step both kinds of ship take in every update: speed limit, forces, acceleration.
#include "objects/ShipFlight.h"

#include "core/SpaceObject.h"

void ShipFlight::step(SpaceObject* ship, float maxSpeed, float mass, Vec4* force,
                      const Vec4* drive) {
    ship->limitSpeed(maxSpeed);
    *force = Vec4(0.0f, 0.0f, 0.0f, 1.0f);
    ship->interactChain(SpaceObject::root);
    ship->acceleration = (*force + *drive).scaled(1.0f / mass);
}
