// GlContext: a real freeglut window, made once per test process, for tests that need OpenGL.
#include "support/GlContext.h"

#include "app/GlutSetup.h"

#include <GL/glu.h>
#include <GL/glut.h>

void GlContext::ensure() {
    static bool made = false;
    if (made)
        return;
    int argc = 1;
    char name[] = "kestrion_tests";
    char* argv[] = {name, nullptr};
    // Another title than the game's, so tests that look for the game's window find only the game.
    GlutSetup::openWindow(argc, argv, windowSize, windowSize, "Kestrion test");
    made = true;
}

void GlContext::clearFrame() {
    glViewport(0, 0, windowSize, windowSize);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlContext::clearToOverlay() {
    clearFrame();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, 1, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
}

std::vector<unsigned char> GlContext::readFrame() {
    std::vector<unsigned char> pixels(windowSize * windowSize * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, windowSize, windowSize, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
