// Particle: one glowing square of a particle system, with its own motion, growth and fading colour.
#include "objects/Particle.h"

#include "core/Random.h"

int Particle::liveCount = 0;

// Each statement draws its random values in turn; the order is part of what a replay reproduces.
Particle::Particle(const Vec4& centre) : next(nullptr) {
    const float startSpread = 0.1f;                // world units on each axis
    const float meanLife = 2.0f;                   // seconds; life is 1 to 3
    const float startSize = 0.001f;                // world units
    const float motionSpread = 0.4f;               // per second (velocity) and per second squared
    const Vec4 baseColor(1.0f, 0.5f, 0.0f, 1.0f);  // orange, opaque
    const Vec4 colorRange(0.0f, 0.5f, 0.0f, 0.0f); // green varies: red to yellow
    const Vec4 lifeFade(0.0f, -0.5f, 0.0f, -1.0f); // halved below: green -0.25, alpha -0.5

    position = randomAround(centre, startSpread);
    life = randomSigned() + meanLife;
    size = startSize;
    growth = ((randomSigned() * 0.5f) + 1.0f) / life * 0.5f;
    velocity = randomAround(Vec4(0.0f, 0.0f, 0.0f, 1.0f), motionSpread);
    acceleration = randomAround(Vec4(0.0f, 0.0f, 0.0f, 1.0f), motionSpread);
    color = randomAlong(baseColor, colorRange);
    colorRate = lifeFade.divided4(life).divided4(2.0f);
    ++liveCount;
}

Particle::~Particle() {
    --liveCount;
}
