// PlayerShip: the ship the user flies; the camera rides on it and its draw is the heads-up display.
#include "objects/PlayerShip.h"

#include "app/GlutWindow.h"

PlayerShip::PlayerShip(const Vec4& position_)
    : SpaceObject(position_), up(0.0f, 1.0f, 0.0f, 1.0f), lives(5), mass(0.001f), force(),
      thrust() {
    const float startSpeed = 0.1f; // world units per second, along -z
    const float hullRadius = 0.2f; // world units
    velocity = Vec4(0.0f, 0.0f, -startSpeed, 1.0f);
    acceleration = Vec4();
    radius = hullRadius;
}

void PlayerShip::kill() {
    SpaceObject::kill();
}

int PlayerShip::type() {
    return 3;
}

void PlayerShip::interact(SpaceObject*) {}

void PlayerShip::update(float) {}

void PlayerShip::draw() {}

void PlayerShip::control(GlutWindow*) {}
