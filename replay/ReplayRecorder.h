// ReplayRecorder: records a game as it is played, through the frame cycle's recorder seam: the time
// and key changes of every frame, and the state every so many frames.
#pragma once

#include "objects/FrameObserver.h"
#include "replay/ReplayWriter.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class ReplayRecorder : public FrameObserver {
public:
    // keys is the window's key table (read only), keyCount its length; problems are written to err.
    ReplayRecorder(const int* keys, int keyCount, std::FILE* err);
    ~ReplayRecorder() override;

    // Starts recording the game of sceneRoot and player into path; on failure writes one line to
    // err and records nothing.
    bool start(const std::string& path, const ReplayHeader& header, const SpaceObject* sceneRoot,
               const PlayerShip* player);
    bool recording() const;
    const std::string& path() const;

    void frameStarting(float dt) override;
    void frameSimulated(const SpaceObject* sceneRoot, const PlayerShip* player) override;
    void frameEnded(const SpaceObject* sceneRoot, const PlayerShip* player) override;

    // Writes the end record with the state of the last frame played and closes the file.
    void finish();

    // Writes to path the replay as finish would leave it now, while recording goes on: the game so
    // far, whole, for a score server, which refuses a replay cut short. False, with problem set,
    // when not recording or the file cannot be read or written.
    bool copyFinished(const std::string& path, std::string* problem) const;

    std::uint64_t frames() const; // frames recorded

private:
    const int* keys;             // the window's key table
    std::vector<int> afterTaken; // the key table as the last frame's controls left it
    ReplayWriter writer;
    std::FILE* err;
    std::uint64_t frameCount;    // frames written
    const SpaceObject* lastRoot; // the list and player of the last frame, for the end's hash
    const PlayerShip* lastPlayer;

    void failed();
};
