// DesktopShell: what the window answers itself, outside the game; in the browser the page is the
// window, so this takes the place of the desktop's version in the web build.
#include "app/DesktopShell.h"

#include "app/GameLauncher.h"

#include <GL/glut.h>
#include <emscripten.h>

// The page ends the game when its tab closes; the main loop never returns in the browser.
void DesktopShell::attach() {}

// Esc is the browser's way out of full screen, and a page cannot close itself: ending the game
// would leave a dead canvas. Esc leaves full screen and is kept from the game's key table.
bool DesktopShell::character(unsigned char key) {
    if (key != escape)
        return false;
    EM_ASM({
        if (document.fullscreenElement)
            document.exitFullscreen();
    });
    return true;
}

// F11 shows the canvas alone on the screen, its picture letterboxed by the page's style.
bool DesktopShell::special(int key) {
    if (key != GLUT_KEY_F11)
        return false;
    EM_ASM({
        if (document.fullscreenElement)
            document.exitFullscreen();
        else if (Module.canvas.requestFullscreen)
            Module.canvas.requestFullscreen();
    });
    return true;
}

void closeCallback() {
    GameLauncher::stop();
}

// The page pauses the game when its tab is hidden or it loses the focus, and a click on the canvas
// lets the game go on, as 'p' does.
extern "C" {

EMSCRIPTEN_KEEPALIVE void kestrionPause() {
    GameLauncher::pause();
}

EMSCRIPTEN_KEEPALIVE void kestrionResume() {
    GameLauncher::resume();
}

} // extern "C"
