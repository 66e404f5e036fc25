// KeptGames: tells the page when the game's state folder has something new worth keeping, so
// that it stores the folder in the browser: a game that has ended (and entered the score table),
// and a new game begun (the last one's replay is whole).
#include "web/KeptGames.h"

#include "app/Game.h"
#include "app/GameLauncher.h"
#include "hud/ScorePanel.h"

#include <emscripten.h>

namespace {

KeptGames keptGames;

} // namespace

void KeptGames::attach() {
    if (Game* game = GameLauncher::current())
        game->watch(&keptGames);
}

// Told after every watcher has seen the frame: the score panel has entered an ended game by then.
// A game ends and another begins only between frames that differ in being over.
void KeptGames::frameEnded(const SpaceObject*, const PlayerShip*) {
    const ScorePanel* panel = GameLauncher::score();
    const bool over = panel != nullptr && panel->score().over();
    if (over == wasOver)
        return;
    wasOver = over;
    EM_ASM(
        {
            if (typeof Module.kestrionGamesChanged == 'function')
                Module.kestrionGamesChanged($0 != 0);
        },
        over ? 1 : 0);
}
