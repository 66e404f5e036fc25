// ReplayReader: reads a replay file record by record and says plainly what is wrong with a bad one.
#include "replay/ReplayReader.h"

#include "replay/Fnv1a.h"
#include "replay/ReplayFormat.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

// Parses a replay file from front to back and checks its structure on the way. open comes first
// and must succeed; it verifies the header against its closing hash before filling in header. Each
// call of next then decodes one record into the public fields, which hold until a later call
// overwrites them. A count of frames and a pending-checkpoint flag tie the records together, so a
// missing, misplaced or misnumbered one is noticed. The first end, cut or damaged result is final.
ReplayReader::ReplayReader()
    : milliseconds(0), stateHash(0), frames(0), file(nullptr), finalStatus(frame),
      checkpointDue(false) {}

ReplayReader::~ReplayReader() {
    if (file != nullptr)
        std::fclose(file);
}

bool ReplayReader::readByte(unsigned char* byte) {
    const int c = std::getc(file);
    if (c == EOF)
        return false;
    *byte = static_cast<unsigned char>(c);
    return true;
}

// Collects the bytes in raw as well, because open hashes the header exactly as it was read. The
// least significant byte comes first: 02 00 gives 2.
bool ReplayReader::readBytes(std::uint64_t* value, int count, std::string& raw) {
    *value = 0;
    for (int i = 0; i < count; ++i) {
        unsigned char b;
        if (!readByte(&b))
            return false;
        raw.push_back(static_cast<char>(b));
        *value |= static_cast<std::uint64_t>(b) << (8 * i);
    }
    return true;
}

// Returns 1 for a whole number. For example, the bytes AC 02 give 0x2c + (2 << 7) = 44 + 256 =
// 300. A single zero byte is a valid 0, while 80 00 is refused with -3.
int ReplayReader::readNumber(std::uint64_t* value) {
    *value = 0;
    for (int i = 0; i < ReplayFormat::maxNumberBytes; ++i) {
        unsigned char b;
        if (!readByte(&b))
            return i == 0 ? 0 : -1;
        const std::uint64_t bits = b & 0x7f;
        // The tenth byte may carry only the top bit of a 64-bit number.
        if (i == ReplayFormat::maxNumberBytes - 1 && bits > 1)
            return -2;
        *value |= bits << (7 * i);
        if ((b & 0x80) == 0)
            // A last byte of nothing but zeros after another only makes the number longer: the
            // writer never does it, and a file that does would be a second spelling of one game.
            return i > 0 && b == 0 ? -3 : 1;
    }
    return -2;
}

bool ReplayReader::open(const std::string& path) {
    file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        problem = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    // The check is made on the opened file rather than on the path, so it describes the very file
    // that is read below.
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = "is not a regular file";
        return false;
    }
    std::string raw;
    char magic[sizeof ReplayFormat::magic];
    const size_t got = std::fread(magic, 1, sizeof magic, file);
    raw.append(magic, got);
    if (got == 0) {
        problem = "is empty";
        return false;
    }
    // Only the bytes obtained are compared, so a file that ends inside a correct magic is reported
    // as cut short, not as something else.
    if (std::memcmp(magic, ReplayFormat::magic, got) != 0) {
        problem = "is not a Kestrion replay";
        return false;
    }
    const std::string cutHeader = "is cut short inside its header";
    if (got < sizeof magic) {
        problem = cutHeader;
        return false;
    }
    std::uint64_t version, length, fingerprint, randomState, startTime, check;
    if (!readBytes(&version, 2, raw)) {
        problem = cutHeader;
        return false;
    }
    if (version < ReplayFormat::oldestVersion || version > ReplayFormat::version) {
        problem = "is a replay of format version " + std::to_string(version) +
                  ", which this game does not read (it reads versions " +
                  std::to_string(ReplayFormat::oldestVersion) + " to " +
                  std::to_string(ReplayFormat::version) + ")";
        return false;
    }
    // Format version 1 has no such field, so the preset value stands and nothing is read for it.
    std::uint64_t simulationVersion = ReplayFormat::formatOneSimulation;
    if (version >= 2 && !readBytes(&simulationVersion, 4, raw)) {
        problem = cutHeader;
        return false;
    }
    if (!readBytes(&length, 1, raw)) {
        problem = cutHeader;
        return false;
    }
    if (length == 0 || length > static_cast<std::uint64_t>(ReplayFormat::maxGameVersionLength)) {
        problem = "has a game version of " + std::to_string(length) + " characters (1 to " +
                  std::to_string(ReplayFormat::maxGameVersionLength) + " expected)";
        return false;
    }
    std::string gameVersion;
    for (std::uint64_t i = 0; i < length; ++i) {
        unsigned char c;
        if (!readByte(&c)) {
            problem = cutHeader;
            return false;
        }
        raw.push_back(static_cast<char>(c));
        if (c < 0x20 || c > 0x7e) {
            problem = "has a game version that is not printable text";
            return false;
        }
        gameVersion.push_back(static_cast<char>(c));
    }
    if (!readBytes(&fingerprint, 8, raw) || !readBytes(&randomState, 4, raw) ||
        !readBytes(&startTime, 8, raw)) {
        problem = cutHeader;
        return false;
    }
    // This must come before the stored hash is read, because readBytes appends those bytes to raw
    // too.
    const std::uint64_t expected = Fnv1a::ofBytes(raw.data(), raw.size());
    if (!readBytes(&check, ReplayFormat::headerCheckBytes, raw)) {
        problem = cutHeader;
        return false;
    }
    if (check != expected) {
        problem = "has a damaged header";
        return false;
    }
    // The fields are assigned only once the hash matches, so a failed open leaves header as
    // constructed.
    header.simulationVersion = static_cast<std::uint32_t>(simulationVersion);
    header.gameVersion = gameVersion;
    header.fingerprint = fingerprint;
    header.randomState = static_cast<std::uint32_t>(randomState);
    header.startTime = static_cast<std::int64_t>(startTime);
    return true;
}

// Storing the status is what makes later calls of next repeat it without touching the file.
ReplayReader::Status ReplayReader::fail(Status status, const std::string& why) {
    finalStatus = status;
    problem = why;
    return status;
}

ReplayReader::Status ReplayReader::next() {
    if (file == nullptr)
        return fail(damaged, "is not open");
    // The value frame doubles as "records still to come"; it is set in the constructor and
    // replaced only by a final status.
    if (finalStatus != frame)
        return finalStatus;
    const std::string where = "after frame " + std::to_string(frames);
    std::uint64_t number;
    const int read = readNumber(&number);
    if (read == 0)
        return fail(cut, "stops after frame " + std::to_string(frames) + " without its end");
    if (read == -1)
        return fail(cut, "stops inside the record " + where);
    if (read == -2)
        return fail(damaged, "has a number too long " + where);
    if (read == -3)
        return fail(damaged, "has a number written longer than it needs " + where);
    // A 16 ms frame with key changes is stored as 16 << 2 | 1 = 65; here 65 & 3 gives kind 1 and
    // 65 >> 2 gives 16.
    const std::uint64_t kind = number & ((1u << ReplayFormat::kindBits) - 1);
    const std::uint64_t value = number >> ReplayFormat::kindBits;
    std::string raw;

    if (kind == ReplayFormat::frame || kind == ReplayFormat::frameWithKeys) {
        // After frames 60, 120 and so on, a checkpoint has to come before another frame.
        if (checkpointDue)
            return fail(damaged, "has no checkpoint " + where);
        if (value > ReplayFormat::maxMilliseconds)
            return fail(damaged, "has a frame time of " + std::to_string(value) + " ms " + where);
        if (frames >= ReplayFormat::maxFrames)
            return fail(damaged, "has more frames than a game can hold");
        keyChanges.clear();
        if (kind == ReplayFormat::frameWithKeys) {
            unsigned char countLessOne;
            if (!readByte(&countLessOne))
                return fail(cut, "stops inside the record " + where);
            // The stored byte is the count less one, so 0 to 255 stands for 1 to 256 codes and an
            // empty list cannot be written this way.
            const int count = countLessOne + 1;
            for (int i = 0; i < count; ++i) {
                unsigned char code;
                if (!readByte(&code))
                    return fail(cut, "stops inside the record " + where);
                // Strictly rising codes also rule out duplicates, leaving one way to write a set
                // of changes.
                if (!keyChanges.empty() && code <= keyChanges.back())
                    return fail(damaged, "has keys out of order " + where);
                keyChanges.push_back(code);
            }
        }
        // The time and the count change only after the whole record is read, so frames never
        // includes one that was cut short.
        milliseconds = value;
        ++frames;
        checkpointDue = frames % ReplayFormat::checkpointInterval == 0;
        return frame;
    }

    // For a checkpoint or an end, value is the number of frames played so far and must agree with
    // the reader's own count.
    if (value != frames)
        return fail(damaged, "has a record for frame " + std::to_string(value) + " " + where);
    if (!readBytes(&stateHash, 8, raw))
        return fail(cut, "stops inside the record " + where);
    if (kind == ReplayFormat::checkpoint) {
        if (!checkpointDue)
            return fail(damaged, "has a checkpoint out of place " + where);
        checkpointDue = false;
        return checkpoint;
    }
    // A game that ends exactly on an interval, say at frame 60, still needs its checkpoint before
    // the end record.
    if (checkpointDue)
        return fail(damaged, "has no checkpoint " + where);
    // The end record must be the last thing in the file; even one further byte makes it damaged.
    if (std::getc(file) != EOF)
        return fail(damaged, "goes on after its end");
    finalStatus = end;
    return end;
}
