// ScoreTable: the player's best games, kept in their state folder with the replay of each.
#pragma once

#include "scores/ScoreEntry.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class ScoreTable {
public:
    static constexpr int keptEntries = 10; // the best games kept
    static constexpr const char* fileName = "scores.json";
    static constexpr const char* keptFolder = "kept"; // the entries' replays, beside the table

    // The table in folder (made when an entry is added).
    explicit ScoreTable(const std::string& folder);

    // $XDG_STATE_HOME/kestrion, or ~/.local/state/kestrion when the variable is unset, empty or
    // not an absolute path; empty when neither it nor HOME says where.
    static std::string folderFor(const char* stateHome, const char* home);

    // The entries, best first, read and judged under the table's lock. A table that cannot be read
    // as one is set aside under another name (never overwritten), with one line on err, and reads
    // as empty; when the lock cannot be had it is left where it is.
    std::vector<ScoreEntry> read(std::FILE* err) const;

    // Adds a game under a lock, so that games ending at once each add theirs. An entry that ranks
    // keeps a link to (or copy of) its replay in the kept folder for as long as it stays in the
    // table, and the table is replaced whole (a new file, then a rename). Returns the game's place
    // from 1, or 0 when it does not rank or the table cannot be written (one line on err).
    int enter(const ScoreEntry& entry, std::FILE* err) const;

    // Works a kept game out again from its replay: sets the entry's score, shot down, time and
    // lives and returns true when the replay plays to the game's end; false, with why, otherwise.
    using Scorer =
        std::function<bool(const std::string& replay, ScoreEntry* entry, std::string* why)>;

    // When the table's scores were worked out under an older rule than ScoreKeeper::ruleVersion,
    // works each one out again with scorer from its kept replay, under the lock, ranks them anew
    // and replaces the table whole, with one line on out. None is dropped: an entry whose replay
    // is missing or cannot be played keeps its score and notes the rule it was worked out under.
    // Returns how many were worked out again.
    int rescore(const Scorer& scorer, std::FILE* out) const;

    // The table as `kestrion --scores` prints it.
    static std::string format(const std::vector<ScoreEntry>& entries);

    const std::string& path() const { return file; }

private:
    std::string folder; // the state folder
    std::string file;   // the table's file in it

    // The entries, best first, and the rule the table was last brought to (1 for a table that
    // names none, the current one for no table); a damaged table is set aside only when locked,
    // as the caller holds the lock.
    std::vector<ScoreEntry> read(std::FILE* err, int* rule, bool locked) const;
    bool write(const std::vector<ScoreEntry>& entries, int rule, std::FILE* err) const;
    std::string keep(const std::string& replay, std::FILE* err) const;
};
