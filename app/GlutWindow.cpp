// GlutWindow: the one window object that GLUT's free-function callbacks dispatch to.
#include "app/GlutWindow.h"

#include "app/DesktopShell.h"
#include "app/FramePacer.h"
#include "app/GameLauncher.h"
#include "app/LetterCase.h"

#include <GL/glut.h>

GlutWindow* GlutWindow::instance = nullptr;
bool GlutWindow::withoutDisplay = false;
bool GlutWindow::playerKeys = true;
void (*GlutWindow::waitWhilePaused)() = nullptr;

GlutWindow::GlutWindow() : mouseX(0), mouseY(0), paused(false), pacer(nullptr) {
    mouseMoved = 0;
    clearKeys();
    instance = this;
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

// Touch buttons and game pads press their keys through here too, so 'p' and Enter are answered
// here and not by the window system's own key handling. A letter acts in either case, so Caps Lock
// or a held Shift does not leave the ship deaf; the table, and so a replay, sees it in lower case.
void keyboardCallback(unsigned char typed, int, int) {
    const unsigned char key = LetterCase::lower(typed);
    if (DesktopShell::tookCharacter(key) || !GlutWindow::playerKeys || GameLauncher::answerKey(key))
        return;
    if (!GlutWindow::instance->paused)
        GlutWindow::instance->keys[key] = 1;
}

// Only the classic special keys share the table with characters. freeglut also reports Num Lock,
// Begin, Delete, Shift, Ctrl, Alt and Super (codes 109 to 119, the slots of 'm' to 'w'); taking
// them would make a modifier thrust, reverse, respawn or pause, as Shift alone would before the
// letter it shifts arrives.
void specialCallback(int key, int, int) {
    if (DesktopShell::tookSpecial(key) || !GlutWindow::playerKeys)
        return;
    const bool function = key >= GLUT_KEY_F1 && key <= GLUT_KEY_F12;
    const bool navigation = key >= GLUT_KEY_LEFT && key <= GLUT_KEY_INSERT;
    if ((function || navigation) && !GlutWindow::instance->paused)
        GlutWindow::instance->keys[key] = 1;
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
