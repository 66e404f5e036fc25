// ScorePanel: the score of the game being played, kept from the frames it watches, shown in the
// display's corners and, once the game is over, entered into the table and summed up.
#pragma once

#include "hud/Overlay.h"
#include "objects/FrameObserver.h"
#include "scores/ScoreKeeper.h"

#include <string>

class ScoreTable;

class ScorePanel : public FrameObserver, public Overlay {
public:
    // table: where a finished game is entered; null to enter none (a replay watched).
    explicit ScorePanel(const ScoreTable* table);

    // The replay the game is being recorded into, to keep with its entry; empty for none.
    void recordingInto(const std::string& replay);

    const ScoreKeeper& score() const { return keeper; }
    int place() const { return tablePlace; } // in the table from 1; 0 while none

    void frameStarting(float dt) override;
    void shipDestroyed(int shipType, int blow) override;
    void frameSimulated(const SpaceObject* sceneRoot, const PlayerShip* player) override;

    void draw() override;

    // "N shot down, L lives left, M:SS": what a finished game's summary says beside its score.
    std::string detailLine() const;

private:
    ScoreKeeper keeper;
    const ScoreTable* table; // not owned; null for none
    std::string replay;      // the game's replay file, or empty
    bool entered;            // the finished game has been offered to the table
    int tablePlace;          // its place there, 0 when it did not rank
};
