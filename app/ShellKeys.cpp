// ShellKeys: the keys the window answers itself, before and outside the game's key table.
#include "app/ShellKeys.h"

#include <GL/freeglut.h>

bool ShellKeys::character(unsigned char key) {
    if (key != escape)
        return false;
    // The main loop returns, and on its way out freeglut closes the window, whose close callback
    // releases the game.
    glutLeaveMainLoop();
    return true;
}

bool ShellKeys::special(int key) {
    if (key != GLUT_KEY_F11)
        return false;
    glutFullScreenToggle();
    return true;
}
