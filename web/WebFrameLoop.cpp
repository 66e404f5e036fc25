// WebFrameLoop: GLUT's main loop in the browser, one idle call per animation frame.
#include "web/WebFrameLoop.h"

#include <GL/gl.h>
#include <GL/glut.h>
#include <emscripten.h>

#include <vector>

namespace {

struct Timer {
    unsigned milliseconds;
    void (*func)(int);
    int value;
};

std::vector<Timer> heldTimers; // set while held, in order
double clockOrigin = -1.0;     // Date.now() at the clock's first reading, ms; < 0 before
double heldSince = 0.0;        // Date.now() when the hold began, ms (the clock's origin)
double heldTotal = 0.0;        // ms held before, not counted by the clock

// Date.now(), which GLUT's own clock reads (and a test or benchmark may make virtual).
double dateNow() {
    return EM_ASM_DOUBLE({ return Date.now(); });
}

void fire(void* timer) {
    const Timer* t = static_cast<Timer*>(timer);
    void (*func)(int) = t->func;
    const int value = t->value;
    delete t;
    func(value);
}

void schedule(const Timer& timer) {
    emscripten_async_call(fire, new Timer(timer), static_cast<int>(timer.milliseconds));
}

} // namespace

void (*WebFrameLoop::idleFunction)() = nullptr;
void (*WebFrameLoop::displayFunction)() = nullptr;
void (*WebFrameLoop::reshapeFunction)(int, int) = nullptr;
int WebFrameLoop::width = 0;
int WebFrameLoop::height = 0;
unsigned WebFrameLoop::frames = 0;
double WebFrameLoop::busyMilliseconds = 0.0;
bool WebFrameLoop::held = true;

void WebFrameLoop::run() {
    const int onAnimationFrames = 0; // frames per second: 0 follows requestAnimationFrame
    emscripten_set_main_loop(frame, onAnimationFrames, 1);
    __builtin_unreachable();
}

int WebFrameLoop::elapsedMilliseconds() {
    const double now = dateNow();
    if (clockOrigin < 0.0) {
        clockOrigin = now;
        heldSince = now;
    }
    return static_cast<int>((held ? heldSince : now) - clockOrigin - heldTotal);
}

void WebFrameLoop::after(unsigned milliseconds, void (*func)(int), int value) {
    if (func == nullptr)
        return;
    const Timer timer{milliseconds, func, value};
    if (held)
        heldTimers.push_back(timer);
    else
        schedule(timer);
}

void WebFrameLoop::release() {
    if (!held)
        return;
    elapsedMilliseconds(); // the clock starts here if it was never read
    heldTotal += dateNow() - heldSince;
    held = false;
    for (const Timer& timer : heldTimers)
        schedule(timer);
    heldTimers.clear();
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
    if (held)
        return;
    if (idleFunction != nullptr)
        idleFunction();
    ++frames;
    busyMilliseconds += emscripten_get_now() - start;
}
