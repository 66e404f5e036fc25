// ReplayMaker: records games of the real game without a display, for tests and the server's
// benchmark: each seed plays differently, so each makes other bytes; and plays a recorded game's
// inputs again, changed, into a new recording, as one who copies a game would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ReplayMaker {
public:
    // One frame of a game's inputs: its time and the keys whose flags it toggles.
    class Frame {
    public:
        std::uint64_t milliseconds;
        std::vector<unsigned char> keys;
    };

    // A whole game of at most frames frames at 60 a second, the keys chosen by seed, recorded
    // through the game's own recorder; run in the game's data folder. Empty when it could not be
    // recorded. With untilOver, the recording stops a second after the game is won or lost.
    static std::string record(int frames, unsigned seed, const std::string& scratchFile,
                              bool untilOver = false);

    // The inputs of a replay's bytes, frame by frame, and its generator's start; false when the
    // bytes are not a readable replay.
    static bool inputsOf(const std::string& bytes, std::vector<Frame>* frames,
                         std::uint32_t* randomState);
    // Those inputs played again through the game's simulation into a new recording, with
    // checkpoints of its own: a replay that verifies. Run in the game's data folder.
    static std::string played(const std::vector<Frame>& frames, std::uint32_t randomState,
                              const std::string& scratchFile);
};
