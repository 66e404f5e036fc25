// ScorePage: the server's table as a web page, each game linked to its replay and to the browser
// build that plays it.
#pragma once

#include "server/GameEntry.h"

#include <string>
#include <vector>

class ScorePage {
public:
    // entries best first; gamePage the browser build's page (none when empty); replayBase what
    // goes before /v1/games/ID/replay in the links (empty: this server's own address).
    static std::string render(const std::vector<GameEntry>& entries, const std::string& gamePage,
                              const std::string& replayBase);

    // The Content-Security-Policy the page is sent with: nothing but its own style runs or loads,
    // and no other page may frame it.
    static std::string contentSecurityPolicy();

    // text with &, <, >, " and ' written as HTML entities.
    static std::string escape(const std::string& text);
};
