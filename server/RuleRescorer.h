// RuleRescorer: when the server starts under a newer score rule than some of its stored games were
// scored under, works their scores out again from their replays, played by the verifiers as a
// submission's replay is.
#pragma once

#include "server/Judge.h"
#include "server/ScoreStore.h"

#include <cstdio>
#include <string>

class RuleRescorer {
public:
    // What a run did.
    class Tally {
    public:
        int older = 0;       // games found scored under an older rule
        int rescored = 0;    // worked out again and stored
        int kept = 0;        // whose replay did not verify again: they keep their scores
        std::string problem; // why the first kept one was kept
    };

    // Plays each game scored under an older rule than ScoreKeeper::ruleVersion through judge,
    // atOnce at a time, and stores what it earns. A game whose replay does not verify again keeps
    // its score and its rule, to be tried again at the next start. Throws SqlConnection::Failure.
    static Tally run(ScoreStore& store, Judge& judge, int atOnce);

    // The start's one line about it, for a run that found something; empty for one that did not.
    static std::string line(const std::string& program, const Tally& tally);
};
