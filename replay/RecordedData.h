// RecordedData: whether the data folder holds the game data a replay was recorded with.
#pragma once

#include <cstdint>
#include <string>

class RecordedData {
public:
    // Empty when both ship model files can be opened in the working directory (the data folder)
    // and have the given fingerprint (ReplayHeader::fingerprintOf); otherwise why not, worded to
    // follow the replay file's name.
    static std::string problem(std::uint64_t fingerprint);
};
