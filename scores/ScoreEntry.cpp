// ScoreEntry: one game of the high-score table.
#include "scores/ScoreEntry.h"

#include "scores/ScoreKeeper.h"

bool ScoreEntry::ranksAbove(const ScoreEntry& other) const {
    return ScoreKeeper::ranksAbove(score, milliseconds, other.score, other.milliseconds);
}
