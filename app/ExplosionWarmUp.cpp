// ExplosionWarmUp: draws an explosion nobody sees once, before play, so the first real one does not
// stall.
#include "app/ExplosionWarmUp.h"

#include "core/Random.h"
#include "hud/GlStateScope.h"
#include "objects/Explosion.h"
#include "objects/Particle.h"

#include <GL/gl.h>

void ExplosionWarmUp::run() {
    // With both matrices identity, squares of this half-size about the centre cover a quarter of
    // the window: whole blocks of pixels and edges, as the driver draws them.
    const float halfSize = 0.5f; // normalised device coordinates
    const std::uint32_t sequence = Random::state();
    {
        const GlStateScope identity(GlStateScope::identityMatrices);
        Explosion hidden(Vec4(0.0f, 0.0f, 0.0f, 1.0f));
        for (Particle* p = hidden.particles; p != nullptr; p = p->next)
            p->size = halfSize;
        hidden.beginDraw();
        hidden.draw();
        hidden.endDraw();
    }
    // The back buffer as a window (or a canvas) starts, and what the explosion leaves set back to
    // GL's initial values.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBlendFunc(GL_ONE, GL_ZERO);
    Random::setState(sequence);
}
