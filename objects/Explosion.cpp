// Explosion: a particle system of 100 glowing particles that fly apart and fade.
#include "objects/Explosion.h"

#include "objects/Particle.h"

Explosion::Explosion(const Vec4& position_) : ParticleSystem(position_, "explosion.bmp") {
    const int particleTotal = 100;
    spawn(particleTotal);
}

int Explosion::type() const {
    return ObjectType::Explosion;
}

// The particle made last becomes the head of the list.
void Explosion::spawn(int count) {
    for (int i = 0; i < count; ++i) {
        Particle* p = new Particle(position);
        p->next = particles;
        particles = p;
    }
}
