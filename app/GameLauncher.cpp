// GameLauncher: makes the one Game once the window exists, and releases it when the game ends.
#include "app/GameLauncher.h"

#include "app/Game.h"
#include "core/SpaceObject.h"

// The Game lives until the game ends and is reached only through GlutWindow::instance.
void GameLauncher::start() {
    new Game();
}

void GameLauncher::stop() {
    delete GlutWindow::instance;
    SpaceObject::deleteList();
}
