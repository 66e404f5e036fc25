// ExplosionWarmUp: draws an explosion nobody sees once, before play, so the first real one does not
// stall.
#include "app/ExplosionWarmUp.h"

#include "core/Random.h"
#include "objects/Explosion.h"

#include <GL/gl.h>

void ExplosionWarmUp::run() {
    // With both matrices identity, a point at this depth lies beyond the far plane, and so does
    // every particle of an explosion there (they start within 0.1 of its centre).
    const float hiddenDepth = 10.0f; // normalised device coordinates
    const std::uint32_t sequence = Random::state();
    GLint matrixMode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    {
        Explosion hidden(Vec4(0.0f, 0.0f, hiddenDepth, 1.0f));
        hidden.beginDraw();
        hidden.draw();
        hidden.endDraw();
    }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(matrixMode));
    // What the explosion leaves set, back to GL's initial values.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBlendFunc(GL_ONE, GL_ZERO);
    Random::setState(sequence);
}
