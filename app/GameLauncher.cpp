// GameLauncher: makes the one Game once the window exists, with its sound and its frame pacing,
// answers the keys that act on the whole game (pause, a new game), and releases all of it when
// the game ends.
#include "app/GameLauncher.h"

#include "app/FramePacer.h"
#include "app/Game.h"
#include "core/SpaceObject.h"
#include "objects/PlayerShip.h"
#include "sound/SoundStage.h"

Game* GameLauncher::game = nullptr;
SoundStage* GameLauncher::sound = nullptr;
FramePacer* GameLauncher::pacer = nullptr;

GameLauncher::GameLauncher() = default;

// When GLUT ends the program through exit, the one global launcher is destroyed: the sound is
// released here if the game did not end through stop.
GameLauncher::~GameLauncher() {
    stopSound();
}

// The Game lives until the game ends and is reached only through GlutWindow::instance.
void GameLauncher::start() {
    game = new Game();
}

void GameLauncher::pace(int framesPerSecond) {
    if (game == nullptr)
        return;
    delete pacer;
    pacer = new FramePacer(FramePacer::forWindow(framesPerSecond));
    game->pacer = pacer;
}

void GameLauncher::startSound() {
    if (game == nullptr || sound != nullptr)
        return;
    sound = new SoundStage();
    sound->start();
    game->observer = sound;
    if (game->paused)
        sound->pause();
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
    delete pacer;
    pacer = nullptr;
    SpaceObject::deleteList();
}

bool GameLauncher::answerKey(unsigned char key) {
    GlutWindow* window = GlutWindow::instance;
    if (key == pauseKey) {
        if (window != nullptr && window->paused)
            resume();
        else
            pause();
        return true;
    }
    if (key != newGameKey)
        return false;
    // Before the last life is gone Enter does nothing, so that it cannot end a game by accident.
    if (game != nullptr && !game->paused && game->player != nullptr && game->player->lastLifeGone())
        newGame();
    return true;
}

void GameLauncher::pause() {
    GlutWindow* window = GlutWindow::instance;
    if (window == nullptr || window->paused)
        return;
    window->pause();
    if (sound != nullptr)
        sound->pause();
}

void GameLauncher::resume() {
    GlutWindow* window = GlutWindow::instance;
    if (window == nullptr || !window->paused)
        return;
    window->resume();
    if (sound != nullptr)
        sound->resume();
}

void GameLauncher::newGame() {
    if (game == nullptr)
        return;
    game->sceneRoot = nullptr;
    game->player = nullptr;
    SpaceObject::deleteList();
    game->buildScene();
    if (sound != nullptr)
        sound->newScene();
    game->clearKeys();
    // Making the scene takes a while; the new game's first frame is a normal one all the same.
    game->restartClock();
}
