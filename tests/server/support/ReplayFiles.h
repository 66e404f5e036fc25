// ReplayFiles: replays for the server's tests: the golden ones, as kestrion --verify scores them,
// and copies made again record by record with one thing changed.
#pragma once

#include "replay/ReplayHeader.h"

#include <cstdint>
#include <functional>
#include <string>

class ReplayFiles {
public:
    // What kestrion --verify printed of a replay's score.
    class Score {
    public:
        int score = -1, shotDown = -1, lives = -1;
        double seconds = -1;         // time of play as the score counts it
        std::string recordedSeconds; // every frame's time, as printed: "65.620"
    };

    static std::string golden(const std::string& name); // the bytes of tests/golden/NAME.kreplay
    static std::string read(const std::string& path);
    static void write(const std::string& path, const std::string& bytes);
    // A file name in the test's scratch folder, unique to this process.
    static std::string scratch(const std::string& name);

    // A game recorded by the random player of ReplayMaker with this seed, played until it was won
    // or lost and a second on; made once for every test process (kept in the scratch folder's
    // parent). Empty when that seed's game did not end.
    static std::string ended(unsigned seed);

    // Runs the game's own kestrion --verify on bytes and reads the score from its summary.
    static Score verified(const std::string& bytes);
    // Its one line of summary, as printed ("…, won" or "…, lost" once the game ended).
    static std::string verifiedSummary(const std::string& bytes);

    // bytes written again through the game's reader and writer, with the header and each frame's
    // time passed through the given changes (frame counts from 1).
    static std::string rewritten(
        const std::string& bytes, const std::function<void(ReplayHeader&)>& header,
        const std::function<std::uint64_t(std::uint64_t frame, std::uint64_t milliseconds)>& frame);
};
