// Explosion: a particle system of 100 glowing particles that fly apart and fade.
#pragma once

#include "objects/ParticleSystem.h"

class Explosion : public ParticleSystem {
public:
    explicit Explosion(const Vec4& position);

    int type() const override;
    void spawn(int count) override;
};
