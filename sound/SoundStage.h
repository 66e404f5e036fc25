// SoundStage: the game's sound. It watches every simulated frame, notices what began there (shots,
// explosions, the ship's death, respawn and thrust) and plays it placed around the player's ship.
#pragma once

#include "core/Vec4.h"
#include "objects/FrameObserver.h"
#include "sound/SoundBank.h"
#include "sound/SourcePool.h"

#include <memory>
#include <string>
#include <vector>

class AudioDevice;

class SoundStage : public FrameObserver {
public:
    // World units per second: slow enough that a photon at three times the ship's top speed
    // shifts by a few semitones as it passes.
    static constexpr float speedOfSound = 20.0f;

    // Sounds are read from folder (ending in '/', or empty for the working directory) by start.
    explicit SoundStage(const std::string& folder = "");
    ~SoundStage() override;

    // Opens the audio device and reads the sounds; until then, and for good when there is no
    // device, frames pass in silence. Without a device it writes one line saying so to standard
    // error and returns false. The browser build starts it with the game, as the desktop does;
    // the browser holds the audio it opens silent until the player's first key press, click or
    // touch, when the page resumes it.
    bool start();
    // Releases every source, buffer and the device; start may be called again afterwards.
    void stop();
    bool running() const { return pool != nullptr; }

    // The game's pause: the sounds playing hold where they are and go on from there.
    void pause();
    void resume();
    // A new game: the old game's sounds end, and nothing seen of its objects is kept.
    void newScene();
    // The master volume, 0 (silent) to 1 (full), from now on, across pauses and new games and
    // through a stop and a start.
    void setVolume(float fraction);
    float volume() const { return masterVolume; }

    void frameSimulated(const SpaceObject* sceneRoot, const PlayerShip* player) override;

    // For tests and benchmarks: the shared voices, null until started, and how often each cue
    // was noticed in the frames seen while running.
    const SourcePool* voices() const { return pool.get(); }
    long noticed(SoundBank::Cue cue) const { return noticedCount[cue]; }

private:
    // A sound that began in this frame, waiting for a voice.
    struct Pending {
        SoundBank::Cue cue;
        SourcePool::Placement where;
        float loudness; // gain after distance attenuation
    };

    void placeListener(const PlayerShip& player);
    void notice(SoundBank::Cue cue, const Vec4& position, const Vec4& velocity);
    void playOnShip(SoundBank::Cue cue);
    void playPending();

    std::string folder;                  // where the sound files are
    std::unique_ptr<AudioDevice> device; // open while running
    std::unique_ptr<SoundBank> bank;     // buffers, released before the device
    std::unique_ptr<SourcePool> pool;    // sources, released before the buffers
    SourcePool::Attenuation attenuation; // shared by every source and by the loudness estimate
    // Live photons and explosions already played, sorted by address; kept as vectors so a frame
    // reuses their memory instead of allocating a node for every object it sees.
    std::vector<const SpaceObject*> heard;
    std::vector<const SpaceObject*> stillHere;   // scratch for the next heard
    std::vector<Pending> pending;                // sounds begun in this frame
    int playerWasAlive = -1;                     // 1 or 0 in the last frame seen; -1 before
    Vec4 listenerPosition;                       // world units
    float masterVolume = 1.0f;                   // 0 to 1, times the listener's own gain
    long noticedCount[SoundBank::cueCount] = {}; // events noticed per cue
};
