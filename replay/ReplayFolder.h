// ReplayFolder: where the player's games are recorded by default, and how many are kept there.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

class ReplayFolder {
public:
    static constexpr int keptReplays = 20; // the newest games kept; older ones are removed

    // $XDG_STATE_HOME/kestrion/replays, or ~/.local/state/kestrion/replays when the variable is
    // unset, empty or not an absolute path; empty when neither it nor HOME says where.
    static std::string path(const char* stateHome, const char* home);

    // Makes the folder (and its parents), names a new replay after the start time, not taken yet,
    // and removes the oldest of the game's own replays beyond the newest keptReplays - 1, so that
    // with the new one there are keptReplays. Returns the new file's path, or empty after writing
    // one line to err when the folder cannot be made.
    static std::string newReplay(const std::string& folder, std::time_t start, std::FILE* err);

    // Whether a file name is one this game gives its replays (only those are ever removed).
    static bool isReplayName(const std::string& name);

    // Whether the variable asks for no recording: set to anything but "" or "0".
    static bool recordingOffBy(const char* environmentValue);
};
