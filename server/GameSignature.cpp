// GameSignature: what makes a ranked game the same game whatever its bytes: the exact digest of
// what was played up to its end, and a min-hash of its key presses in order and in time.
#include "server/GameSignature.h"

#include "replay/ReplayFormat.h"
#include "replay/ReplayReader.h"
#include "server/Digest.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <set>

namespace {

// A key change, where it falls: the frame counts from 1 (frame times may be nudged, frames stay).
class Event {
public:
    std::uint64_t frame;
    unsigned key;
};

const std::uint64_t windowFrames = 600; // about ten seconds: a feature is placed this coarsely
const int shingleEvents = 3;            // key changes in a row that make one feature

std::uint64_t mix(std::uint64_t x) {
    // SplitMix64's finaliser: every bit of the input reaches every bit of the output.
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

std::uint64_t combine(std::uint64_t seed, std::uint64_t value) {
    return mix(seed ^ mix(value));
}

// The frames between two key changes, on a coarse scale that grows with them: a press moved by a
// frame or two mostly keeps its class, and a rhythm of presses is still told from another.
std::uint64_t gapClass(std::uint64_t frames) {
    const std::uint64_t bounds[] = {2, 5, 10, 20, 40, 80, 160};
    std::uint64_t c = 0;
    while (c < sizeof bounds / sizeof bounds[0] && frames >= bounds[c])
        ++c;
    return c;
}

// Reads the replay from memory through the game's own reader, which wants a file.
class MemoryFile {
public:
    int fd;
    explicit MemoryFile(const std::string& bytes) : fd(memfd_create("signature", MFD_CLOEXEC)) {
        if (fd >= 0 &&
            write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            close(fd);
            fd = -1;
        }
    }
    ~MemoryFile() {
        if (fd >= 0)
            close(fd);
    }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd); }
};

} // namespace

const double GameSignature::copyThreshold = 0.5;

std::optional<GameSignature> GameSignature::of(const std::string& replay,
                                               std::uint64_t playedMilliseconds) {
    MemoryFile file(replay);
    ReplayReader reader;
    if (file.fd < 0 || !reader.open(file.path()))
        return std::nullopt;
    // What decides the play: the rules, the data, the generator's start, the frames. The game's
    // version text and its start time are informational and left out.
    std::string played;
    ReplayFormat::putBytes(played, reader.header.simulationVersion, 4);
    ReplayFormat::putBytes(played, reader.header.fingerprint, 8);
    ReplayFormat::putBytes(played, reader.header.randomState, 4);
    std::vector<Event> events;
    std::uint64_t sum = 0;
    for (;;) {
        const ReplayReader::Status status = reader.next();
        if (status == ReplayReader::checkpoint)
            continue;
        if (status != ReplayReader::frame)
            break;
        ReplayFormat::putNumber(played, reader.milliseconds);
        ReplayFormat::putNumber(played, reader.keyChanges.size());
        for (unsigned char key : reader.keyChanges) {
            played.push_back(static_cast<char>(key));
            events.push_back({reader.frames, key});
        }
        // The score keeper counts the frame times up to the game's end: that frame is the last
        // that counts.
        sum += reader.milliseconds;
        if (sum >= playedMilliseconds)
            break;
    }
    if (reader.frames == 0)
        return std::nullopt;
    GameSignature signature;
    signature.gameDigest = Digest::sha256(played);

    // Each run of key changes in a row is a feature: the keys, the gaps between them coarsely,
    // and the window of play it starts in; a feature that recurs is counted by its occurrence.
    std::set<std::uint64_t> features;
    std::map<std::uint64_t, std::uint64_t> seen;
    for (size_t i = 0; i + shingleEvents <= events.size(); ++i) {
        std::uint64_t shingle = combine(0, events[i].frame / windowFrames);
        for (int j = 0; j < shingleEvents; ++j) {
            shingle = combine(shingle, events[i + j].key);
            if (j > 0)
                shingle = combine(shingle, gapClass(events[i + j].frame - events[i + j - 1].frame));
        }
        features.insert(combine(shingle, seen[shingle]++));
    }
    if (features.size() < static_cast<size_t>(fewestFeatures))
        return signature;
    signature.minima.assign(hashCount, ~std::uint64_t(0));
    for (std::uint64_t feature : features)
        for (int h = 0; h < hashCount; ++h)
            signature.minima[h] = std::min(signature.minima[h], combine(feature, h + 1));
    return signature;
}

double GameSignature::similarity(const GameSignature& other) const {
    if (minima.size() != hashCount || other.minima.size() != hashCount)
        return 0;
    int equal = 0;
    for (int h = 0; h < hashCount; ++h)
        equal += minima[h] == other.minima[h];
    return static_cast<double>(equal) / hashCount;
}

std::vector<std::int64_t> GameSignature::bandKeys() const {
    std::vector<std::int64_t> keys;
    if (minima.size() != hashCount)
        return keys;
    for (int band = 0; band < bandCount; ++band) {
        std::uint64_t key = combine(0, band);
        for (int row = 0; row < bandRows; ++row)
            key = combine(key, minima[band * bandRows + row]);
        // Both databases keep a signed 64-bit integer.
        keys.push_back(static_cast<std::int64_t>(key >> 1));
    }
    return keys;
}

std::string GameSignature::minimaText() const {
    std::string text;
    for (std::uint64_t value : minima) {
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016" PRIx64, value);
        text += hex;
    }
    return text;
}

std::vector<std::uint64_t> GameSignature::minimaOf(const std::string& text) {
    std::vector<std::uint64_t> values;
    if (text.size() != static_cast<size_t>(hashCount) * 16)
        return values;
    for (size_t at = 0; at < text.size(); at += 16) {
        std::uint64_t value = 0;
        for (size_t i = at; i < at + 16; ++i) {
            const char c = text[i];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                     : -1;
            if (digit < 0)
                return {};
            value = value << 4 | static_cast<std::uint64_t>(digit);
        }
        values.push_back(value);
    }
    return values;
}
