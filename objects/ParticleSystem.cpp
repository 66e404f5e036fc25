// ParticleSystem: a textured object that owns a list of particles, advances and draws them, and
// dies when the last one has expired.
#include "objects/ParticleSystem.h"

#include "objects/Particle.h"
#include "objects/VertexColour.h"

#include <GL/gl.h>

#include <vector>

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

namespace {

// One corner of a particle's square in the array the squares are drawn from.
struct Corner {
    float position[3];   // world units
    float texCoord[2];   // texture units
    VertexColour colour; // the particle's colour
};

} // namespace

// Camera-facing squares, added onto what lies behind them: without destination alpha in the
// window GL_DST_ALPHA reads as 1, so each square adds its colour weighted by its own alpha.
// The texture environment and the colour of the last particle are left for whatever draws next.
// All squares go in one draw from an array, where a call a corner's attribute costs the browser
// build a call from WebAssembly into JavaScript each; with no square left nothing is drawn.
void ParticleSystem::draw() {
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    const Vec4 right(m[0], m[4], m[8], 0.0f); // screen right in world coordinates
    const Vec4 up(m[1], m[5], m[9], 0.0f);    // screen up in world coordinates
    const Vec4 diagonal = right + up;
    const Vec4 antiDiagonal = right - up;

    // Kept from draw to draw, so that a frame allocates nothing.
    static std::vector<Corner> corners;
    corners.clear();
    const GLfloat* lastColour = nullptr;
    for (const Particle* p = particles; p != nullptr; p = p->next) {
        if (p->life < 0.0f)
            continue;
        const Vec4& c = p->position;
        const float s = p->size;
        const GLfloat* colour = &p->color.x;
        Corner corner[4] = {
            {{c.x - s * diagonal.x, c.y - s * diagonal.y, c.z - s * diagonal.z}, {0.0f, 0.0f}, {}},
            {{c.x + s * antiDiagonal.x, c.y + s * antiDiagonal.y, c.z + s * antiDiagonal.z},
             {1.0f, 0.0f},
             {}},
            {{c.x + s * diagonal.x, c.y + s * diagonal.y, c.z + s * diagonal.z}, {1.0f, 1.0f}, {}},
            {{c.x - s * antiDiagonal.x, c.y - s * antiDiagonal.y, c.z - s * antiDiagonal.z},
             {0.0f, 1.0f},
             {}},
        };
        for (Corner& k : corner) {
            k.colour.set(colour);
            corners.push_back(k);
        }
        lastColour = colour;
    }

    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_DST_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (!corners.empty()) {
        const int stride = sizeof(Corner); // bytes
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, stride, corners[0].position);
        glTexCoordPointer(2, GL_FLOAT, stride, corners[0].texCoord);
        VertexColour::pointer(stride, &corners[0].colour);
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(corners.size()));
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        VertexColour::leaveCurrent(lastColour);
    }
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
