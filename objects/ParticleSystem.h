// ParticleSystem: a textured object that owns a list of particles, advances and draws them, and
// dies when the last one has expired.
#pragma once

#include "assets/TexturedObject.h"

class Particle;

class ParticleSystem : public TexturedObject {
public:
    Particle* particles; // head of the owned particle list, null when empty

    ParticleSystem(const Vec4& position, const char* imageFile);
    ~ParticleSystem() override;

    void update(float dt) override;
    void move(float dt) override;
    void draw() override;
    virtual void spawn(int count);

    int particleCount() const;
};
