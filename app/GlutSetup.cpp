// GlutSetup: how the game's one GLUT window is opened, shared with its benchmark and tests.
#include "app/GlutSetup.h"

#include <GL/glut.h>

const char* const GlutSetup::windowTitle = "Kestrion";

void GlutSetup::openWindow(int& argc, char** argv, int width, int height, const char* title) {
    glutInit(&argc, argv);
    glutInitWindowSize(width, height);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow(title);
}
