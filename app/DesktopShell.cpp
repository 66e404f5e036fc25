// DesktopShell: what the desktop window answers itself, outside the game: the quit and full-screen
// keys, closing, and hiding the window.
#include "app/DesktopShell.h"

#include "app/DataFolder.h"
#include "app/GlutSetup.h"
#include "app/WindowFrame.h"
#include "app/WindowIdentity.h"
#include "settings/WindowPlace.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <string>

void (*DesktopShell::onClose)() = nullptr;
void (*DesktopShell::onHide)() = nullptr;

namespace {

std::string placeFile; // where the window's place is kept; empty before openWindow and once kept
// The window as it was when last seen not full screen: full screen covers its size and place.
WindowPlace windowed(GlutSetup::windowSize, GlutSetup::windowSize);

// The current window's frame's top left corner, where a place given at the start puts it, and the
// size of its drawing area.
WindowPlace currentPlace() {
    WindowPlace place(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
    place.placed = WindowFrame::corner(&place.left, &place.top);
    return place;
}

} // namespace

void DesktopShell::openWindow(int& argc, char** argv) {
    placeFile = WindowPlace::path(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    const GlutSetup::Geometry given = GlutSetup::init(argc, argv);
    const WindowPlace first(GlutSetup::windowSize, GlutSetup::windowSize);
    // -geometry sets this run's window; the kept place waits for a run without it.
    const WindowPlace place =
        given.sized || given.placed
            ? first
            : WindowPlace::load(placeFile, first, stderr)
                  .fittedTo(glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT));
    GlutSetup::create(given, place.width, place.height, GlutSetup::windowTitle,
                      place.placed ? place.left : -1, place.placed ? place.top : -1);
    windowed = place;
    if (place.fullScreen)
        glutFullScreen();
    WindowIdentity::mark(DataFolder::executableFolder());
}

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
    if (!glutGet(GLUT_FULL_SCREEN)) {
        windowed = currentPlace();
        glutFullScreenToggle();
    } else if (windowed.placed) {
        // Leaves full screen for where the window was: without a window manager freeglut gives
        // the window back its size but leaves it where full screen moved it.
        glutPositionWindow(windowed.left, windowed.top);
    } else {
        glutFullScreenToggle();
    }
}

void DesktopShell::close() {
    if (!placeFile.empty()) {
        const bool fullScreen = glutGet(GLUT_FULL_SCREEN) != 0;
        WindowPlace place = fullScreen ? windowed : currentPlace();
        place.fullScreen = fullScreen;
        place.save(placeFile, stderr);
        placeFile.clear();
    }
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
