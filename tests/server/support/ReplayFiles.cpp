// ReplayFiles: replays for the server's tests: the golden ones, as kestrion --verify scores them,
// and copies made again record by record with one thing changed.
#include "server/support/ReplayFiles.h"

#include "replay/ReplayReader.h"
#include "replay/ReplayWriter.h"
#include "server/support/ReplayMaker.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

// Moves replays between memory and files so that the game's own program, reader and writer can
// work on them. Scores come from a child running --verify, which lets tests hold the server
// against the game itself. Scratch names carry the process id and so keep test processes apart,
// but within one process each call reuses the same names and overwrites the last file. ended()
// ties it together: it records a game, checks its summary and keeps it for other processes. A file
// that cannot be opened reads as an empty string, which ended() takes as not made yet.
std::string ReplayFiles::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void ReplayFiles::write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReplayFiles::golden(const std::string& name) {
    return read(std::string(KESTRION_SOURCE_DIR) + "/tests/golden/" + name + ".kreplay");
}

std::string ReplayFiles::scratch(const std::string& name) {
    const char* state = std::getenv("XDG_STATE_HOME");
    // In process 4711 the name "junk.kreplay" becomes "server-tests/4711-junk.kreplay" under the
    // state folder, or under /tmp without one.
    const std::string folder = std::string(state != nullptr ? state : "/tmp") + "/server-tests";
    std::filesystem::create_directories(folder);
    return folder + "/" + std::to_string(getpid()) + "-" + name;
}

std::string ReplayFiles::verifiedSummary(const std::string& bytes) {
    const std::string path = scratch("verified.kreplay");
    write(path, bytes);
    // The cd happens in the child's shell, so the test's own working folder stays as it is.
    // Standard error is dropped to keep it out of the summary.
    const std::string command = std::string("cd '") + KESTRION_DATA_DIR + "' && '" +
                                KESTRION_BINARY + "' --verify '" + path + "' 2>/dev/null";
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        text += buffer;
    pclose(pipe);
    return text;
}

// What the output does not show keeps its starting value: -1 for the numbers, empty for the
// recorded time.
ReplayFiles::Score ReplayFiles::verified(const std::string& bytes) {
    const std::string path = scratch("verified.kreplay");
    write(path, bytes);
    const std::string command = std::string("cd '") + KESTRION_DATA_DIR + "' && '" +
                                KESTRION_BINARY + "' --verify '" + path + "' 2>/dev/null";
    Score found;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return found;
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        text += buffer;
    pclose(pipe);
    std::smatch match;
    // "score 1200, 7 shot down, 2 lives left, 65.620 s" gives 1200, 7, 2 and 65.62. The match
    // points into text, so text must stay unchanged while it is read.
    if (std::regex_search(text, match,
                          std::regex(R"(score (\d+), (\d+) shot down, (\d+) lives? left, )"
                                     R"((\d+\.\d{3}) s)"))) {
        found.score = std::stoi(match[1]);
        found.shotDown = std::stoi(match[2]);
        found.lives = std::stoi(match[3]);
        found.seconds = std::stod(match[4]);
    }
    // Kept as text, so that it can be compared digit by digit with no rounding.
    if (std::regex_search(text, match, std::regex(R"(\d+ frames, (\d+\.\d{3}) s of play)")))
        found.recordedSeconds = match[1];
    return found;
}

std::string
ReplayFiles::rewritten(const std::string& bytes, const std::function<void(ReplayHeader&)>& header,
                       const std::function<std::uint64_t(std::uint64_t, std::uint64_t)>& frame) {
    // Two files, because the copy is written while the source is still being read.
    const std::string from = scratch("rewrite-from.kreplay"), to = scratch("rewrite-to.kreplay");
    write(from, bytes);
    ReplayReader reader;
    if (!reader.open(from))
        return "";
    ReplayHeader changed = reader.header;
    header(changed);
    ReplayWriter writer;
    if (!writer.open(to, changed))
        return "";
    for (;;) {
        const ReplayReader::Status status = reader.next();
        // Only the time of a frame is changed. Keys, checkpoints and state hashes are copied as
        // recorded, so they still describe the game before the change.
        if (status == ReplayReader::frame)
            writer.frame(frame(reader.frames, reader.milliseconds), reader.keyChanges);
        else if (status == ReplayReader::checkpoint)
            writer.checkpoint(reader.frames, reader.stateHash);
        else if (status == ReplayReader::end)
            writer.end(reader.frames, reader.stateHash);
        // Anything but a frame or a checkpoint stops the copy; a replay that breaks off gives a
        // copy without an end record.
        if (status != ReplayReader::frame && status != ReplayReader::checkpoint)
            break;
    }
    writer.close();
    return read(to);
}

std::string ReplayFiles::ended(unsigned seed) {
    const char* state = std::getenv("XDG_STATE_HOME");
    const std::string folder = std::string(state != nullptr ? state : "/tmp") + "/server-tests";
    std::filesystem::create_directories(folder);
    // No process id in this name: the file is meant to be found by every test process.
    const std::string kept = folder + "/ended-" + std::to_string(seed) + ".kreplay";
    std::string bytes = read(kept);
    if (!bytes.empty())
        return bytes;
    // The game reads its model from the working folder.
    const std::filesystem::path here = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is put back right after the
    // recording.
    std::filesystem::current_path(KESTRION_DATA_DIR);
    // 36000 frames, ten minutes at 60 a second, are the limit if the game does not end sooner.
    bytes = ReplayMaker::record(60 * 60 * 10, seed, scratch("ended.kreplay"), true);
    std::filesystem::current_path(here);
    const std::string summary = verifiedSummary(bytes);
    // A game cut off by the limit is not kept, so the next call records it again.
    if (summary.find(", won") == std::string::npos && summary.find(", lost") == std::string::npos)
        return "";
    // Tests in other processes may make it at once: each writes its own, then moves it in.
    const std::string own = scratch("ended-" + std::to_string(seed) + ".kreplay");
    write(own, bytes);
    // Both names are in the same folder, so the rename replaces the file in one step and a reader
    // never sees half of it.
    std::filesystem::rename(own, kept);
    return bytes;
}
