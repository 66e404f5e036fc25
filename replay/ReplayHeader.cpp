// ReplayHeader: what a replay file says of its game before the first frame.
#include "replay/ReplayHeader.h"

#include "assets/FileBytes.h"
#include "core/Simulation.h"
#include "replay/Fnv1a.h"
#include "replay/ReplayFormat.h"

#include <vector>

// Turns the facts that identify a recorded game into the bytes that open its file, and hashes the
// two model files into the fingerprint kept among them. The field order in encode is the one
// ReplayReader::open reads back, so the two must change together.
ReplayHeader::ReplayHeader()
    : simulationVersion(Simulation::version), fingerprint(0), randomState(0), startTime(0) {}

std::string ReplayHeader::encode() const {
    std::string out(ReplayFormat::magic, sizeof ReplayFormat::magic);
    ReplayFormat::putBytes(out, ReplayFormat::version, 2);
    ReplayFormat::putBytes(out, simulationVersion, 4);
    // Cutting the text to 32 bytes lets its length fit the single byte before it. gameVersion must
    // be set by now, as the reader refuses a length of 0.
    std::string text = gameVersion.substr(0, ReplayFormat::maxGameVersionLength);
    out.push_back(static_cast<char>(text.size()));
    out += text;
    ReplayFormat::putBytes(out, fingerprint, 8);
    ReplayFormat::putBytes(out, randomState, 4);
    ReplayFormat::putBytes(out, static_cast<std::uint64_t>(startTime), 8);
    // The hash is computed before its own bytes are appended, so it covers everything from the
    // magic to the start time.
    ReplayFormat::putBytes(out, Fnv1a::ofBytes(out.data(), out.size()),
                           ReplayFormat::headerCheckBytes);
    return out;
}

std::uint64_t ReplayHeader::fingerprintOf(const char* geometryFile, const char* texCoordFile) {
    const long limit = 1L << 30; // bytes; larger model files are refused by the game anyway
    Fnv1a h;
    for (const char* file : {geometryFile, texCoordFile}) {
        std::vector<unsigned char> bytes;
        if (!FileBytes::read(file, limit, bytes))
            bytes.clear();
        const std::uint64_t size = bytes.size();
        // Hashing each size ahead of its bytes marks where one file ends, so moving bytes from one
        // file to the other changes the input.
        h.add(&size, sizeof size);
        if (!bytes.empty())
            h.add(bytes.data(), bytes.size());
    }
    return h.value;
}
