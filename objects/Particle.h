// Particle: one glowing square of a particle system, with its own motion, growth and fading colour.
#pragma once

#include "core/Vec4.h"

class Particle {
public:
    Vec4 position;     // world units, centre of the square
    Vec4 velocity;     // world units per second
    Vec4 acceleration; // world units per second squared
    float life;        // seconds left; advanced while > 0, drawn while >= 0
    float size;        // world units, half the square's edge
    float growth;      // world units per second added to size
    Vec4 color;        // red, green, blue, alpha
    Vec4 colorRate;    // change of color per second, all four lanes
    Particle* next;    // next particle of the same system, null at the end

    static int liveCount; // particles made and not yet deleted

    // A random start around centre; see Particle.cpp for the order of the random draws.
    explicit Particle(const Vec4& centre);
    // Releases this particle alone; the system walks the list.
    virtual ~Particle();

    Particle(const Particle&) = delete;
    Particle& operator=(const Particle&) = delete;
};
