// WebFrameLoop: GLUT's main loop in the browser, one idle call per animation frame.
#include "web/WebFrameLoop.h"

#include <GL/gl.h>
#include <GL/glut.h>
#include <emscripten.h>

void (*WebFrameLoop::idleFunction)() = nullptr;
void (*WebFrameLoop::displayFunction)() = nullptr;
void (*WebFrameLoop::reshapeFunction)(int, int) = nullptr;
int WebFrameLoop::width = 0;
int WebFrameLoop::height = 0;
unsigned WebFrameLoop::frames = 0;
double WebFrameLoop::busyMilliseconds = 0.0;

void WebFrameLoop::run() {
    const int onAnimationFrames = 0; // frames per second: 0 follows requestAnimationFrame
    emscripten_set_main_loop(frame, onAnimationFrames, 1);
    __builtin_unreachable();
}

void WebFrameLoop::frame() {
    const double start = emscripten_get_now();
    const int w = glutGet(GLUT_WINDOW_WIDTH);
    const int h = glutGet(GLUT_WINDOW_HEIGHT);
    if (w != width || h != height) {
        width = w;
        height = h;
        // Without a reshape callback GLUT lets the viewport follow the window.
        if (reshapeFunction != nullptr)
            reshapeFunction(w, h);
        else
            glViewport(0, 0, w, h);
        if (displayFunction != nullptr)
            displayFunction();
    }
    if (idleFunction != nullptr)
        idleFunction();
    ++frames;
    busyMilliseconds += emscripten_get_now() - start;
}
