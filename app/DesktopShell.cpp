// DesktopShell: what the desktop window answers itself, outside the game: Esc, F11 and closing.
#include "app/DesktopShell.h"

#include <GL/freeglut.h>

void (*DesktopShell::onClose)() = nullptr;

void DesktopShell::attach(void (*onClose_)()) {
    onClose = onClose_;
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutCloseFunc(closeCallback);
}

// The main loop returns, and on its way out freeglut closes the window, whose close callback
// releases the game.
void DesktopShell::quit() {
    glutLeaveMainLoop();
}

bool DesktopShell::tookCharacter(unsigned char key) {
    if (key != escape)
        return false;
    quit();
    return true;
}

bool DesktopShell::tookSpecial(int key) {
    if (key != GLUT_KEY_F11)
        return false;
    glutFullScreenToggle();
    return true;
}

void DesktopShell::close() {
    if (onClose != nullptr)
        onClose();
}

// GLUT calls it with the window's context still current, whether the player closed the window or
// Esc left the main loop, so the game's textures go with their context.
void closeCallback() {
    DesktopShell::close();
}
