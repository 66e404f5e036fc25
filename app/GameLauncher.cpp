// GameLauncher: makes the one Game once the window exists, and its sound.
#include "app/GameLauncher.h"

#include "app/Game.h"
#include "sound/SoundStage.h"

GameLauncher::GameLauncher() = default;

// The program ends through GLUT calling exit, which destroys the one global launcher: the sound
// is released here, while the Game itself is never deleted.
GameLauncher::~GameLauncher() {
    stopSound();
}

// The Game lives until the process ends and is reached only through GlutWindow::instance.
void GameLauncher::start() {
    game = new Game();
}

void GameLauncher::startSound() {
    if (game == nullptr || sound != nullptr)
        return;
    sound.reset(new SoundStage());
    sound->start();
    game->observer = sound.get();
}

void GameLauncher::stopSound() {
    if (game != nullptr)
        game->observer = nullptr;
    sound.reset();
}
