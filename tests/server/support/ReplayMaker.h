// ReplayMaker: records games of the real game without a display, for tests and the server's
// benchmark: each seed plays differently, so each makes other bytes.
#pragma once

#include <string>

class ReplayMaker {
public:
    // A whole game of at most frames frames at 60 a second, the keys chosen by seed, recorded
    // through the game's own recorder; run in the game's data folder. Empty when it could not be
    // recorded.
    static std::string record(int frames, unsigned seed, const std::string& scratchFile);
};
