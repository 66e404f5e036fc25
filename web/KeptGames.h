// KeptGames: tells the page when the game's state folder has something new worth keeping, so
// that it stores the folder in the browser: a game that has ended (and entered the score table),
// and a new game begun (the last one's replay is whole). The page hears it as
// Module.kestrionGamesChanged(over).
#pragma once

#include "objects/FrameObserver.h"

class KeptGames : public FrameObserver {
public:
    // Watches the game's frames from now on; once the game exists.
    static void attach();

    void frameSimulated(const SpaceObject*, const PlayerShip*) override {}
    void frameEnded(const SpaceObject* sceneRoot, const PlayerShip* player) override;

private:
    bool wasOver = false; // the game was over when the last frame ended
};
