// GameLauncher: makes the one Game once the window exists, with its sound, and releases both when
// the game ends.
#include "app/GameLauncher.h"

#include "app/ExplosionWarmUp.h"
#include "app/Game.h"
#include "core/SpaceObject.h"
#include "sound/SoundStage.h"

Game* GameLauncher::game = nullptr;
SoundStage* GameLauncher::sound = nullptr;

GameLauncher::GameLauncher() = default;

// When GLUT ends the program through exit, the one global launcher is destroyed: the sound is
// released here if the game did not end through stop.
GameLauncher::~GameLauncher() {
    stopSound();
}

// The Game lives until the game ends and is reached only through GlutWindow::instance.
void GameLauncher::start() {
    game = new Game();
    ExplosionWarmUp::run();
}

void GameLauncher::startSound() {
    if (game == nullptr || sound != nullptr)
        return;
    sound = new SoundStage();
    sound->start();
    game->observer = sound;
}

void GameLauncher::stopSound() {
    if (game != nullptr)
        game->observer = nullptr;
    delete sound;
    sound = nullptr;
}

void GameLauncher::stop() {
    stopSound();
    delete GlutWindow::instance;
    game = nullptr;
    SpaceObject::deleteList();
}
