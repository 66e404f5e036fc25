// GlutWindow: the one window object that GLUT's free-function callbacks dispatch to.
#include "app/GlutWindow.h"

#include "app/FramePacer.h"
#include "input/ActionInput.h"

#include <GL/glut.h>

GlutWindow* GlutWindow::instance = nullptr;
bool GlutWindow::withoutDisplay = false;
bool GlutWindow::playerKeys = true;
void (*GlutWindow::waitWhilePaused)() = nullptr;

namespace {

// A flight action's slot, taken by the next frame (and so recorded by a replay) unless the game is
// paused or a replay drives it.
void pressSlot(int slot) {
    GlutWindow* window = GlutWindow::instance;
    if (window != nullptr && GlutWindow::playerKeys && !window->paused && slot >= 0 &&
        slot < GlutWindow::keyCount)
        window->keys[slot] = 1;
}

} // namespace

GlutWindow::GlutWindow() : mouseX(0), mouseY(0), paused(false), pacer(nullptr) {
    mouseMoved = 0;
    clearKeys();
    instance = this;
    ActionInput::pressSlot = pressSlot;
    if (withoutDisplay) {
        lastTime = 0;
        startTime = 0;
        return;
    }
    lastTime = glutGet(GLUT_ELAPSED_TIME);
    startTime = lastTime;
    glutDisplayFunc(displayCallback);
    glutIdleFunc(idleCallback);
    glutKeyboardFunc(keyboardCallback);
    glutSpecialFunc(specialCallback);
    glutPassiveMotionFunc(passiveMotionCallback);
    glutReshapeFunc(reshapeCallback);
}

GlutWindow::~GlutWindow() {
    if (instance == this)
        instance = nullptr;
}

void GlutWindow::display() {}

void GlutWindow::idle(float) {}

// What GLUT does when no reshape callback is registered.
void GlutWindow::reshape(int width, int height) {
    glViewport(0, 0, width, height);
}

float GlutWindow::seconds(int milliseconds) {
    return static_cast<float>(milliseconds) * 0.001f;
}

int GlutWindow::takeKey(int code) {
    if (code < 0 || code >= keyCount)
        return 0;
    const int pressed = keys[code];
    keys[code] = 0;
    return pressed;
}

void GlutWindow::clearKeys() {
    for (int& k : keys)
        k = 0;
}

void GlutWindow::restartClock() {
    lastTime = glutGet(GLUT_ELAPSED_TIME);
    if (pacer != nullptr)
        pacer->restart();
}

void GlutWindow::pause() {
    if (paused)
        return;
    paused = true;
    glutIdleFunc(waitWhilePaused);
    display();
}

void GlutWindow::resume() {
    if (!paused)
        return;
    paused = false;
    clearKeys();
    restartClock();
    glutIdleFunc(idleCallback);
}

void displayCallback() {
    GlutWindow::instance->display();
}

void idleCallback() {
    GlutWindow* window = GlutWindow::instance;
    if (window->paused)
        return;
    const int old = window->lastTime;
    const int now = glutGet(GLUT_ELAPSED_TIME);
    window->lastTime = now;
    window->idle(GlutWindow::seconds(now - old));
    // After the swap, so that keys pressed while it waits act in the very next frame.
    if (window->pacer != nullptr)
        window->pacer->waitAfterFrame();
}

// Every key goes to the action it is bound to (ActionInput), which sets the action's slot of the
// key table or answers it at once; an unbound key does nothing. Only the classic special keys can
// be bound: freeglut also reports Num Lock, Begin, Shift, Ctrl, Alt and Super, which never act.
void keyboardCallback(unsigned char key, int, int) {
    ActionInput::pressCharacter(key);
}

void specialCallback(int key, int, int) {
    ActionInput::pressSpecial(key);
}

void passiveMotionCallback(int x, int y) {
    GlutWindow* window = GlutWindow::instance;
    window->mouseMoved = 1;
    window->mouseX = x;
    window->mouseY = y;
}

void reshapeCallback(int width, int height) {
    GlutWindow::instance->reshape(width, height);
}
