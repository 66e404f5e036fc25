// GlContext: a real freeglut window, made once per test process, for tests that need OpenGL.
#include "support/GlContext.h"

#include <GL/glut.h>

void GlContext::ensure() {
    static bool made = false;
    if (made)
        return;
    int argc = 1;
    char name[] = "kestrion_tests";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitWindowSize(400, 400);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow("Kestrion test");
    made = true;
}
