// Planet: a textured sphere that spins and orbits the origin in the z = 0 plane; the sun is one
// too.
#pragma once

#include "assets/TexturedObject.h"

struct GLUquadric;

class Planet : public TexturedObject {
public:
    GLUquadric* quadric; // GLU sphere with texture coordinates
    float mass;          // radius cubed, for gravity
    float spinAngle;     // degrees about the planet's own z axis
    float spinRate;      // degrees per second
    float orbitAngle;    // degrees from +x towards +y
    float orbitRate;     // degrees per second
    float orbitRadius;   // world units from the origin

    Planet(const Vec4& position, float radius, const char* imageFile);
    ~Planet() override;

    // The gravity force on a body of the given mass at the given place (w = 1), and its distance.
    Vec4 pull(const Vec4& from, float bodyMass, float* distance) const;

    int type() override;
    void move(float dt) override;
    void draw() override;
};
