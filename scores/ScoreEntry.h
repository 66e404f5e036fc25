// ScoreEntry: one game of the high-score table.
#pragma once

#include "scores/ScoreKeeper.h"

#include <cstdint>
#include <string>

class ScoreEntry {
public:
    int score = 0;                  // points
    int shotDown = 0;               // enemy ships the player's photons destroyed
    std::uint64_t milliseconds = 0; // time of play up to the game's end
    int lives = 0;                  // lives left at the end
    std::int64_t date = 0;          // seconds since 1970 (UTC) when the game ended
    std::string replay; // the replay kept for the entry, an absolute path; empty for none
    // The score rule the score was worked out under (ScoreKeeper::ruleVersion); older only for a
    // game whose replay could not be played again when the rule changed.
    int rule = ScoreKeeper::ruleVersion;

    // Whether this entry ranks above other: more points, then the shorter time.
    bool ranksAbove(const ScoreEntry& other) const;
};
