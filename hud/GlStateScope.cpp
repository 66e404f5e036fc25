// GlStateScope: GL state a drawing sets for itself, put back when the scope ends.
#include "hud/GlStateScope.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

const GLenum glCap[GlStateScope::capCount] = {GL_DEPTH_TEST, GL_BLEND};
const bool standing[GlStateScope::capCount] = {true, false};

// Each cap as the innermost scope set it, or else as the scene stands. It is kept here rather
// than asked of GL: a query is a round trip to the browser's WebGL on every frame, and a drawing
// outside any scope leaves the standing state as it found it.
bool current[GlStateScope::capCount] = {standing[0], standing[1]};

void set(GlStateScope::Cap cap, bool on) {
    if (on)
        glEnable(glCap[cap]);
    else
        glDisable(glCap[cap]);
    current[cap] = on;
}

} // namespace

GlStateScope::GlStateScope(std::initializer_list<Setting> settings, Matrices matrices)
    : pushed(matrices != keepMatrices) {
    for (const Setting& setting : settings) {
        if (count == capCount)
            break;
        before[count++] = {setting.cap, current[setting.cap]};
        set(setting.cap, setting.on);
    }
    if (pushed) {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        if (matrices == overlayMatrices)
            gluOrtho2D(0.0, 1.0, 0.0, 1.0);
        else
            glMatrixMode(GL_MODELVIEW);
    }
}

GlStateScope::~GlStateScope() {
    if (pushed) {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    while (count > 0) {
        --count;
        set(before[count].cap, before[count].on);
    }
}

void GlStateScope::standScene() {
    for (int cap = 0; cap < capCount; ++cap)
        set(static_cast<Cap>(cap), standing[cap]);
}
