// EnemyShip: a computer-flown ship that feels the planets' gravity, steers around them, chases the
// player's ship and fires photons at it.
#pragma once

#include "assets/ShipMesh.h"
#include "assets/TexturedObject.h"

#include <memory>

class EnemyShip : public TexturedObject {
public:
    float mass;      // mass units, for gravity and as divisor of force and steering
    Vec4 force;      // gravity summed over the planets in one update
    Vec4 steering;   // steering force of this update: away from a planet or towards the player
    int chasing;     // 1 while it steers towards the player, 0 near planets
    float shotTimer; // seconds since the last shot or since construction
    std::shared_ptr<const ShipMesh> model; // the model, shared with every ship of the same files
    const float* vertices;                 // model vertices, 3 floats each
    const float* texCoords;                // texture coordinates, 2 floats per vertex
    int vertexCount;                       // entries of both arrays that are drawn
    const char* missingModelFile; // the model file that could not be opened, or null; a ship
                                  // without its model has no shape and radius 0

    explicit EnemyShip(const Vec4& position);

    // The one answer to whether an object is an enemy ship, of whatever kind (a kind of its own
    // reports a type of its own): the score, the state hash and the sweep of photons' owners all
    // ask here. Null for any other object.
    static const EnemyShip* of(const SpaceObject* object);

    void kill() override;
    int type() const override;
    void interact(SpaceObject* other) override;
    void update(float dt) override;
    void draw() override;
};
