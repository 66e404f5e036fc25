// StateFolder: where the game keeps what it writes for the player (replays, scores, its window).
#pragma once

#include <string>

class StateFolder {
public:
    // $XDG_STATE_HOME/kestrion, or ~/.local/state/kestrion when the variable is unset, empty or
    // not an absolute path; empty when neither it nor HOME says where.
    static std::string path(const char* stateHome, const char* home);
};
