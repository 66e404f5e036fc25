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
    const char* name;    // what the display calls it ("the sun", "Mars"), by its texture

    Planet(const Vec4& position, float radius, const char* imageFile);
    ~Planet() override;

    // Closer to the centre than this, a body has no direction towards or away from it.
    static constexpr float centreDistance = 0.000001f; // world units

    // The gravity force on a body of the given mass at the given place (w = 1), and its distance.
    // Within centreDistance of the centre the pull is zero rather than infinite or NaN.
    Vec4 pull(const Vec4& from, float bodyMass, float* distance) const;

    // The name of the body an image file shows; "a planet" for a file the game does not know.
    static const char* nameOf(const char* imageFile);

    int type() const override;
    void move(float dt) override;
    void draw() override;
};
