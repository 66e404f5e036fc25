// GameEntry: one game in the server's table, as its verification scored it.
#pragma once

#include "scores/ScoreKeeper.h"

#include <cstdint>
#include <string>

class GameEntry {
public:
    std::int64_t id;            // the table's own number for it
    std::string name;           // the player's name, as submitted
    int score;                  // points
    int shotDown;               // enemy ships the player's photons destroyed
    std::uint64_t milliseconds; // time of play
    int lives;                  // lives left at the end
    std::uint64_t frames;       // frames played
    std::int64_t submitted;     // seconds since 1970 (UTC) when it was taken
    std::string digest;         // SHA-256 of the replay's bytes, in hex
    int rule;                   // the score rule its score was worked out under

    GameEntry()
        : id(0), score(0), shotDown(0), milliseconds(0), lives(0), frames(0), submitted(0),
          rule(ScoreKeeper::ruleVersion) {}
};
