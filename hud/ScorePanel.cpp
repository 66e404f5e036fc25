// ScorePanel: the score of the game being played, kept from the frames it watches, shown in the
// display's corners and, once the game is over, entered into the table and summed up.
#include "hud/ScorePanel.h"

#include "core/TimeText.h"
#include "hud/HudLayout.h"
#include "hud/HudText.h"
#include "hud/KeyLabels.h"
#include "hud/MessageArea.h"
#include "objects/PlayerShip.h"
#include "scores/ScoreTable.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>

namespace {

// Feeds a ScoreKeeper from the frame callbacks and draws the game's standing from it. Each
// callback passes its news to the keeper first; frameSimulated then updates the claim on the win
// summary's message area and, on the first frame that finds the game over, offers the result to
// the table. The place that comes back is kept for draw, which reads the keeper and asks
// MessageArea which of the closing summaries may show.
const float margin = HudLayout::margin;

} // namespace

ScorePanel::ScorePanel(const ScoreTable* table_) : table(table_), entered(false), tablePlace(0) {
    // Claims are made through static calls and so can outlast the panel that made them; a new
    // panel starts with the win summary's given up.
    MessageArea::claim(MessageArea::winSummary, false);
}

// Needed before the frame that ends the game: the entry copies the name then, and a later call no
// longer reaches it.
void ScorePanel::recordingInto(const std::string& replay_) {
    replay = replay_;
}

void ScorePanel::frameStarting(float dt) {
    keeper.frameStarting(dt);
}

void ScorePanel::shipDestroyed(int shipType, int blow) {
    keeper.shipDestroyed(shipType, blow);
}

void ScorePanel::frameSimulated(const SpaceObject* sceneRoot, const PlayerShip* player) {
    // First, because won() and over() below are to answer for this frame, not the one before.
    keeper.frameSimulated(sceneRoot, player);
    // Once won, the summary is the round's message, over any later death's lines.
    MessageArea::claim(MessageArea::winSummary, keeper.won());
    if (!keeper.over() || entered)
        return;
    // Set even when there is no table, so the ending is handled once; tablePlace then stays 0 and
    // no place is drawn.
    entered = true;
    if (table == nullptr)
        return;
    ScoreEntry entry;
    entry.score = keeper.score();
    entry.shotDown = keeper.shotDown();
    entry.milliseconds = keeper.milliseconds();
    entry.lives = keeper.livesLeft();
    entry.date = static_cast<std::int64_t>(std::time(nullptr));
    entry.replay = replay;
    tablePlace = table->enter(entry, stderr);
}

std::string ScorePanel::detailLine() const {
    char line[96];
    // For example "7 shot down, 1 life left, 3:10". The string from clock() lives until the call
    // ends, so its c_str() holds; text past the buffer is cut off.
    std::snprintf(line, sizeof line, "%d shot down, %d %s left, %s", keeper.shotDown(),
                  keeper.livesLeft(), keeper.livesLeft() == 1 ? "life" : "lives",
                  TimeText::clock(keeper.milliseconds()).c_str());
    return line;
}

void ScorePanel::draw() {
    // The help hides what is under it, the corners too.
    if (MessageArea::holder() == MessageArea::help)
        return;
    const float top = HudLayout::topBaseline();
    const float bottom = HudLayout::bottomBaseline();
    char score[32], enemies[48], lives[32];
    std::snprintf(score, sizeof score, "Score %d", keeper.score());
    std::snprintf(enemies, sizeof enemies, "Enemies %d of %d", keeper.enemiesLeft(),
                  ScoreKeeper::enemyCount);
    std::snprintf(lives, sizeof lives, "Lives %d", keeper.livesLeft());
    HudText::draw({{margin, top, score, HudText::left},
                   {1.0f - margin, top, enemies, HudText::right},
                   {margin, bottom, lives, HudText::left},
                   {1.0f - margin, bottom, "Time " + TimeText::clock(keeper.milliseconds()),
                    HudText::right}});
    if (!keeper.over())
        return;

    char placeText[64] = "";
    if (tablePlace > 0)
        std::snprintf(placeText, sizeof placeText, "High score: place %d of %d", tablePlace,
                      ScoreTable::keptEntries);
    if (keeper.won()) {
        if (!MessageArea::freeFor(MessageArea::winSummary))
            return;
        // Counts only rows drawn: the new game line lands on row 3 under a place, on row 2 without
        // one.
        int line = 0;
        const float x = HudLayout::middle;
        HudText::draw(x, HudLayout::winBaseline(line++), "All enemy ships are gone!",
                      HudText::centre);
        const std::string summary = "Score " + std::to_string(keeper.score()) + ": " + detailLine();
        HudText::draw(x, HudLayout::winBaseline(line++), summary.c_str(), HudText::centre);
        if (tablePlace > 0)
            HudText::draw(x, HudLayout::winBaseline(line++), placeText, HudText::centre);
        const std::string newGame = "Press " + KeyLabels::newGameKey + " for a new game";
        HudText::draw(x, HudLayout::winBaseline(line), newGame.c_str(), HudText::centre);
        return;
    }
    // A lost game's summary goes on the death lines' block, under what killed the ship.
    if (!MessageArea::freeFor(MessageArea::deathLines))
        return;
    const float x = HudLayout::messageLeft;
    // Starts at the row set aside below the death lines; the place, if any, comes two rows further
    // down.
    int line = HudLayout::gameOverLine;
    HudText::draw(x, HudLayout::messageBaseline(line++),
                  ("Game over. Score " + std::to_string(keeper.score())).c_str());
    HudText::draw(x, HudLayout::messageBaseline(line++), detailLine().c_str());
    if (tablePlace > 0)
        HudText::draw(x, HudLayout::messageBaseline(line), placeText);
}
