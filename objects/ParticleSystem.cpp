// ParticleSystem: a textured object that owns a list of particles, advances and draws them, and
// dies when the last one has expired.
#include "objects/ParticleSystem.h"

#include "objects/Particle.h"

#include <GL/gl.h>

ParticleSystem::ParticleSystem(const Vec4& position_, const char* imageFile)
    : TexturedObject(position_, imageFile), particles(nullptr) {}

ParticleSystem::~ParticleSystem() {
    while (particles != nullptr) {
        Particle* following = particles->next;
        delete particles;
        particles = following;
    }
}

// The system itself never moves: particle positions are world positions. A particle is advanced
// for the last time by the move that takes its life to 0 or below, and deleted by the next one.
void ParticleSystem::move(float dt) {
    Particle** link = &particles;
    while (*link != nullptr) {
        Particle* p = *link;
        if (p->life > 0.0f) {
            p->life -= dt;
            p->position += p->velocity.scaled(dt);
            p->velocity += p->acceleration.scaled(dt);
            p->size += p->growth * dt;
            p->color += p->colorRate.scaled4(dt);
            link = &p->next;
        } else {
            *link = p->next;
            delete p;
        }
    }
}

void ParticleSystem::update(float) {
    if (particles == nullptr)
        alive = 0;
}

// Camera-facing squares, added onto what lies behind them: without destination alpha in the
// window GL_DST_ALPHA reads as 1, so each square adds its colour weighted by its own alpha.
// The texture environment and the colour of the last particle are left for whatever draws next.
void ParticleSystem::draw() {
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    const Vec4 right(m[0], m[4], m[8], 0.0f); // screen right in world coordinates
    const Vec4 up(m[1], m[5], m[9], 0.0f);    // screen up in world coordinates
    const Vec4 diagonal = right + up;
    const Vec4 antiDiagonal = right - up;

    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_DST_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBegin(GL_QUADS);
    for (const Particle* p = particles; p != nullptr; p = p->next) {
        if (p->life < 0.0f)
            continue;
        const Vec4& c = p->position;
        const float s = p->size;
        // The colour goes with every corner, not once per square: the same picture in GL, and
        // WebGL's emulation of immediate mode needs every vertex to carry the same attributes.
        const GLfloat* colour = &p->color.x;
        glColor4fv(colour);
        glTexCoord2f(0.0f, 0.0f);
        glVertex3f(c.x - s * diagonal.x, c.y - s * diagonal.y, c.z - s * diagonal.z);
        glColor4fv(colour);
        glTexCoord2f(1.0f, 0.0f);
        glVertex3f(c.x + s * antiDiagonal.x, c.y + s * antiDiagonal.y, c.z + s * antiDiagonal.z);
        glColor4fv(colour);
        glTexCoord2f(1.0f, 1.0f);
        glVertex3f(c.x + s * diagonal.x, c.y + s * diagonal.y, c.z + s * diagonal.z);
        glColor4fv(colour);
        glTexCoord2f(0.0f, 1.0f);
        glVertex3f(c.x - s * antiDiagonal.x, c.y - s * antiDiagonal.y, c.z - s * antiDiagonal.z);
    }
    glEnd();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void ParticleSystem::spawn(int) {}

int ParticleSystem::particleCount() const {
    int count = 0;
    for (const Particle* p = particles; p != nullptr; p = p->next)
        ++count;
    return count;
}
