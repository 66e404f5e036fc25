// WaitedGame: records a game in which the player never fires: the ship drifts, thrusting up now and
// then, comes back a while after each death, and waits for the enemy ships to crash into the
// planets and shoot one another. It is won with none shot down (three lives left, 2,741 frames),
// the game the score rule gives no lives' bonus.
#pragma once

#include "app/Game.h"
#include "app/GameLauncher.h"
#include "app/GlutWindow.h"
#include "hud/ScorePanel.h"
#include "objects/PlayerShip.h"
#include "scores/ScoreKeeper.h"

#include <GL/glut.h>

#include <string>

class WaitedGame {
public:
    // Plays the game without a display into the replay file path, in the game's data folder, and
    // returns its score keeper's tally.
    static ScoreKeeper record(const std::string& path) {
        const int longestGame = 60 * 60 * 10; // frames
        const int respawnDelay = 190;         // frames the death text is shown before 's'
        const int thrustEvery = 66;           // frames between two thrusts up
        GlutWindow::withoutDisplay = true;
        GameLauncher launcher;
        launcher.start();
        Game* game = GameLauncher::current();
        GameLauncher::startRecording(path, "");
        const ScorePanel* panel = GameLauncher::score();
        int deadFor = 0;
        for (int frame = 1; frame <= longestGame && !panel->score().over(); ++frame) {
            if (game->player->alive) {
                deadFor = 0;
                if (frame % thrustEvery == 0)
                    game->keys[GLUT_KEY_UP] = 1;
            } else if (++deadFor == respawnDelay)
                game->keys['s'] = 1;
            game->simulate(GlutWindow::seconds(frame % 3 == 0 ? 16 : 17));
        }
        const ScoreKeeper keeper = panel->score();
        GameLauncher::stop();
        GlutWindow::withoutDisplay = false;
        return keeper;
    }
};
