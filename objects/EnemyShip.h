// EnemyShip: a computer-flown ship that feels the planets' gravity, steers around them, chases the
// player's ship and fires photons at it.
#pragma once

#include "assets/TexturedObject.h"

class EnemyShip : public TexturedObject {
public:
    float mass;       // mass units, for gravity and as divisor of force and steering
    Vec4 force;       // gravity summed over the planets in one update
    Vec4 steering;    // steering force of this update: away from a planet or towards the player
    int chasing;      // 1 while it steers towards the player, 0 near planets
    float shotTimer;  // seconds since the last shot or since construction
    float* vertices;  // owned model vertices, 3 floats each
    float* texCoords; // owned texture coordinates, 2 floats per vertex
    int vertexCount;  // entries of both arrays that are drawn

    explicit EnemyShip(const Vec4& position);
    ~EnemyShip() override;
    EnemyShip(const EnemyShip&) = delete;
    EnemyShip& operator=(const EnemyShip&) = delete;

    void kill() override;
    int type() override;
    void interact(SpaceObject* other) override;
    void update(float dt) override;
    void draw() override;
};
