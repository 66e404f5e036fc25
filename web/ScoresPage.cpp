// ScoresPage: the score table for the page to show, as the game itself reads it: the same judge
// of a damaged table, the same times and dates as `kestrion --scores`.
#include "app/GameLauncher.h"
#include "core/TimeText.h"
#include "scores/ScoreTable.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The text last handed to the page: the page copies it before it asks for another.
std::string handed;

} // namespace

extern "C" {

// The table as JSON: {"entries": [{"score", "shot_down", "time", "lives", "date", "replay"}, ...]
// best first, "problem": what reading it said, or ""}. A damaged table is set aside as the game
// sets it aside anywhere, and reads as empty.
EMSCRIPTEN_KEEPALIVE const char* kestrionScoreTable() {
    nlohmann::json entries = nlohmann::json::array();
    std::string problem;
    if (const ScoreTable* table = GameLauncher::scoreTable()) {
        char* said = nullptr;
        size_t length = 0;
        std::FILE* err = open_memstream(&said, &length);
        for (const ScoreEntry& e : table->read(err))
            entries.push_back({{"score", e.score},
                               {"shot_down", e.shotDown},
                               {"time", TimeText::lap(e.milliseconds)},
                               {"lives", e.lives},
                               {"date", TimeText::date(e.date)},
                               {"replay", e.replay}});
        if (err != nullptr)
            std::fclose(err);
        if (said != nullptr) {
            problem.assign(said, length);
            std::free(said);
        }
        // Also where the page logs the game's lines.
        if (!problem.empty())
            std::fputs(problem.c_str(), stderr);
    }
    handed = nlohmann::json{{"entries", entries}, {"problem", problem}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    return handed.c_str();
}

} // extern "C"
