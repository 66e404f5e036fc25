// The entry point: one GLUT window, the game, and GLUT's main loop.
#include "app/GameLauncher.h"
#include "app/MuteOption.h"

#include <GL/glut.h>

static GameLauncher launcher;

int main(int argc, char** argv) {
    const int windowSize = 400; // pixels
    const bool muted = MuteOption::take(argc, argv);
    glutInit(&argc, argv);
    glutInitWindowSize(windowSize, windowSize);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow("Kestrion");
    launcher.start();
    if (!muted)
        launcher.startSound();
    glutMainLoop();
    return 0;
}
