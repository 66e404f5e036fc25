// DesktopShell: what the desktop window answers itself, outside the game: the quit and full-screen
// keys, closing, and hiding the window.
#include "app/DesktopShell.h"

#include <GL/freeglut.h>

void (*DesktopShell::onClose)() = nullptr;
void (*DesktopShell::onHide)() = nullptr;

void DesktopShell::attach(void (*onClose_)(), void (*onHide_)()) {
    onClose = onClose_;
    onHide = onHide_;
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutCloseFunc(closeCallback);
    glutWindowStatusFunc(windowStatusCallback);
}

// The main loop returns, and on its way out freeglut closes the window, whose close callback
// releases the game.
void DesktopShell::quit() {
    glutLeaveMainLoop();
}

void DesktopShell::quitKey() {
    quit();
}

void DesktopShell::toggleFullScreen() {
    glutFullScreenToggle();
}

void DesktopShell::close() {
    if (onClose != nullptr)
        onClose();
}

void DesktopShell::hidden() {
    if (onHide != nullptr)
        onHide();
}

// GLUT calls it with the window's context still current, whether the player closed the window or
// Esc left the main loop, so the game's textures go with their context.
void closeCallback() {
    DesktopShell::close();
}

// An iconified window is unmapped (GLUT_HIDDEN); one under other windows is fully covered. Either
// way the player cannot see the game, which waits for 'p' once the window is back.
void windowStatusCallback(int state) {
    if (state == GLUT_HIDDEN || state == GLUT_FULLY_COVERED)
        DesktopShell::hidden();
}
