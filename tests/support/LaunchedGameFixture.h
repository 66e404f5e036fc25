// LaunchedGameFixture: the whole game started in this process by its launcher on the tests' GL
// context, its frames run by the test one at a time.
#pragma once

#include "app/Game.h"
#include "app/GameLauncher.h"
#include "app/GlutWindow.h"
#include "objects/PlayerShip.h"
#include "support/SceneFixture.h"

class LaunchedGameFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The game's star box must be the first object of the list, so the stand-in goes.
        delete head;
        head = nullptr;
        SpaceObject::root = nullptr;
        launcher.start();
        game = static_cast<Game*>(GlutWindow::instance);
    }
    void TearDown() override {
        GameLauncher::stop();
        SceneFixture::TearDown();
    }

    // The window made the tests' size and the ship put close in front of the sun, looking at it:
    // it fills the view behind whatever is drawn over it.
    void faceTheSun() {
        game->reshape(GlContext::windowSize, GlContext::windowSize);
        game->player->position = Vec4(0, 0, 1.15f, 1);
        game->player->velocity = Vec4(0, 0, -0.001f, 1);
    }

    GameLauncher launcher;
    Game* game = nullptr;
};
