// DesktopShell: what the desktop window answers itself, outside the game: Esc, F11, closing, and
// hiding the window.
#include "app/DesktopShell.h"

#include "app/GameLauncher.h"

#include <GL/freeglut.h>

void DesktopShell::attach() {
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutCloseFunc(closeCallback);
    glutWindowStatusFunc(windowStatusCallback);
}

bool DesktopShell::character(unsigned char key) {
    if (key != escape)
        return false;
    // The main loop returns, and on its way out freeglut closes the window, whose close callback
    // releases the game.
    glutLeaveMainLoop();
    return true;
}

bool DesktopShell::special(int key) {
    if (key != GLUT_KEY_F11)
        return false;
    glutFullScreenToggle();
    return true;
}

// GLUT calls it with the window's context still current, whether the player closed the window or
// Esc left the main loop, so the game's textures go with their context.
void closeCallback() {
    GameLauncher::stop();
}

// An iconified window is unmapped (GLUT_HIDDEN); one under other windows is fully covered. Either
// way the player cannot see the game, which waits for 'p' once the window is back.
void windowStatusCallback(int state) {
    if (state == GLUT_HIDDEN || state == GLUT_FULLY_COVERED)
        GameLauncher::pause();
}
