// GameLauncher: makes the one Game once the window exists.
#include "app/GameLauncher.h"

#include "app/Game.h"

// The Game lives until the process ends and is reached only through GlutWindow::instance.
void GameLauncher::start() {
    new Game();
}
