// ReplayRecorder: records a game as it is played, through the frame cycle's recorder seam: the time
// and key changes of every frame, and the state every so many frames.
#include "replay/ReplayRecorder.h"

#include "replay/ReplayFormat.h"
#include "replay/StateHash.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

ReplayRecorder::ReplayRecorder(const int* keys_, int keyCount, std::FILE* err_)
    : keys(keys_), afterTaken(static_cast<size_t>(keyCount), 0), err(err_), frameCount(0),
      lastRoot(nullptr), lastPlayer(nullptr) {}

ReplayRecorder::~ReplayRecorder() {
    finish();
}

bool ReplayRecorder::start(const std::string& path, const ReplayHeader& header,
                           const SpaceObject* sceneRoot, const PlayerShip* player) {
    lastRoot = sceneRoot;
    lastPlayer = player;
    if (writer.open(path, header))
        return true;
    failed();
    return false;
}

bool ReplayRecorder::recording() const {
    return writer.isOpen();
}

const std::string& ReplayRecorder::path() const {
    return writer.path;
}

std::uint64_t ReplayRecorder::frames() const {
    return frameCount;
}

void ReplayRecorder::failed() {
    if (err != nullptr)
        std::fprintf(err, "kestrion: cannot record the game into %s: %s; playing on without it\n",
                     writer.path.c_str(), writer.problem.c_str());
    writer.close();
}

// A replay starts from an empty key table, so the first frame carries every flag already set.
// Flags change outside the controls only by presses (and by a pause dropping them), so what
// changed since the controls last took their keys is exactly what the replay must change.
void ReplayRecorder::frameStarting(float dt) {
    if (!writer.isOpen())
        return;
    const std::uint64_t milliseconds =
        dt > 0.0f ? static_cast<std::uint64_t>(std::lround(static_cast<double>(dt) * 1000.0)) : 0;
    std::vector<unsigned char> changes;
    for (size_t k = 0; k < afterTaken.size(); ++k)
        if ((keys[k] != 0) != (afterTaken[k] != 0))
            changes.push_back(static_cast<unsigned char>(k));
    if (!writer.frame(milliseconds, changes))
        failed();
}

void ReplayRecorder::frameSimulated(const SpaceObject*, const PlayerShip*) {
    for (size_t k = 0; k < afterTaken.size(); ++k)
        afterTaken[k] = keys[k] != 0 ? 1 : 0;
}

void ReplayRecorder::frameEnded(const SpaceObject* sceneRoot, const PlayerShip* player) {
    if (!writer.isOpen())
        return;
    ++frameCount;
    lastRoot = sceneRoot;
    lastPlayer = player;
    if (frameCount % ReplayFormat::checkpointInterval != 0)
        return;
    const std::uint64_t state =
        StateHash::of(sceneRoot, player, afterTaken.data(), static_cast<int>(afterTaken.size()));
    if (!writer.checkpoint(frameCount, state))
        failed();
}

// The objects are as the last frame left them (drawing changes nothing), and the key table as its
// controls left it: presses since then belong to a frame that was never played.
void ReplayRecorder::finish() {
    if (!writer.isOpen())
        return;
    const std::uint64_t state =
        StateHash::of(lastRoot, lastPlayer, afterTaken.data(), static_cast<int>(afterTaken.size()));
    if (!writer.end(frameCount, state))
        failed();
}

bool ReplayRecorder::copyFinished(const std::string& path, std::string* problem) const {
    if (!writer.isOpen()) {
        *problem = "the game is not being recorded";
        return false;
    }
    // Every frame played is in the file already: the writer holds nothing back.
    std::ifstream in(writer.path, std::ios::binary);
    if (!in.is_open()) {
        *problem = writer.path + ": " + std::strerror(errno);
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        *problem = writer.path + ": cannot be read";
        return false;
    }
    bytes +=
        ReplayWriter::endRecord(frameCount, StateHash::of(lastRoot, lastPlayer, afterTaken.data(),
                                                          static_cast<int>(afterTaken.size())));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        *problem = path + ": cannot be written";
        return false;
    }
    return true;
}
