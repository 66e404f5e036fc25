// StateFolder: where the game keeps what it writes for the player (replays, scores, its window).
#include "core/StateFolder.h"

std::string StateFolder::path(const char* stateHome, const char* home) {
    if (stateHome != nullptr && stateHome[0] == '/')
        return std::string(stateHome) + "/kestrion";
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/state/kestrion";
    return "";
}
