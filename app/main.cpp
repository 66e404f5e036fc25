// The entry point: one GLUT window, the game, and GLUT's main loop.
#include "app/GameLauncher.h"

#include <GL/glut.h>

static GameLauncher launcher;

int main(int argc, char** argv) {
    const int windowSize = 400; // pixels
    glutInit(&argc, argv);
    glutInitWindowSize(windowSize, windowSize);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow("Kestrion");
    launcher.start();
    glutMainLoop();
    return 0;
}
