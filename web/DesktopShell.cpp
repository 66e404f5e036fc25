// DesktopShell: what the window answers itself, outside the game; in the browser the page is the
// window, so this takes the place of the desktop's version in the web build.
#include "app/DesktopShell.h"

#include "app/GlutSetup.h"

#include <GL/glut.h>
#include <emscripten.h>

void (*DesktopShell::onClose)() = nullptr;
void (*DesktopShell::onHide)() = nullptr;

// The canvas's size is the page's to set, and the page is the desktop's to know.
void DesktopShell::openWindow(int& argc, char** argv) {
    GlutSetup::openWindow(argc, argv);
}

// The page ends the game when its tab closes and the main loop never returns in the browser: no
// close callback is registered, and onClose is kept only for a caller of close.
void DesktopShell::attach(void (*onClose_)(), void (*onHide_)()) {
    onClose = onClose_;
    onHide = onHide_;
}

// The page keeps the last picture and the game's last lines; the frame loop runs on, drawing
// nothing new once the game has stopped asking for frames.
void DesktopShell::quit() {}

// Esc (the quit key by default) is the browser's way out of full screen, and a page cannot close
// itself: ending the game would leave a dead canvas. The quit key leaves full screen.
void DesktopShell::quitKey() {
    EM_ASM({
        if (document.fullscreenElement)
            document.exitFullscreen();
    });
}

// The canvas alone on the screen, its picture letterboxed by the page's style.
void DesktopShell::toggleFullScreen() {
    EM_ASM({
        if (document.fullscreenElement)
            document.exitFullscreen();
        else if (Module.canvas.requestFullscreen)
            Module.canvas.requestFullscreen();
    });
}

void DesktopShell::close() {
    if (onClose != nullptr)
        onClose();
}

void DesktopShell::hidden() {
    if (onHide != nullptr)
        onHide();
}
