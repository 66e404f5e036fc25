// GameLauncher: makes the one Game once the window exists, and releases it when the window closes.
#include "app/GameLauncher.h"

#include "app/Game.h"
#include "core/SpaceObject.h"

#include <GL/freeglut.h>

// The Game lives until the window closes and is reached only through GlutWindow::instance.
void GameLauncher::start() {
    new Game();
    glutCloseFunc(closeCallback);
}

void GameLauncher::stop() {
    delete GlutWindow::instance;
    SpaceObject* object = SpaceObject::root;
    while (object != nullptr) {
        SpaceObject* following = object->next;
        delete object;
        object = following;
    }
    SpaceObject::root = nullptr;
}

// GLUT calls it with the window's context still current, whether the player closed the window or
// Esc left the main loop.
void closeCallback() {
    GameLauncher::stop();
}
