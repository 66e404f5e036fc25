// ReplayHeader: what a replay file says of its game before the first frame.
#pragma once

#include <cstdint>
#include <string>

class ReplayHeader {
public:
    std::uint32_t simulationVersion; // the version of the rules that played it
    std::string gameVersion;         // the recording game's version, printable ASCII; informational
    std::uint64_t fingerprint;       // of the data the simulation reads (the ship model files)
    std::uint32_t randomState;       // the random generator's state before the first frame
    std::int64_t startTime;          // seconds since 1970 (UTC) when the game began; informational

    ReplayHeader();

    // The header's bytes as they stand in a file, its closing hash included.
    std::string encode() const;

    // The fingerprint of the data folder's model files as this game would record it: the two
    // files read whole, a missing one counting as empty.
    static std::uint64_t fingerprintOf(const char* geometryFile, const char* texCoordFile);
};
