// SourcePool: a fixed set of OpenAL sources shared by every sound; when all are busy, the quietest
// (and among equally quiet ones the oldest) gives way.
#pragma once

#include "core/Vec4.h"

#include <vector>

class SourcePool {
public:
    static constexpr int maxSources = 24; // never more, whatever the device allows

    // Where and how loud a sound plays.
    struct Placement {
        Vec4 position;         // world units, or relative to the listener
        Vec4 velocity;         // world units per second, for the Doppler shift
        bool relative = false; // position is relative to the listener (sounds of the ship itself)
        float gain = 1.0f;     // linear, before distance attenuation
    };

    // How sounds fade with distance (OpenAL's inverse distance model, clamped).
    struct Attenuation {
        float referenceDistance = 2.0f; // world units; nearer sounds play at full gain
        float maxDistance = 40.0f;      // world units; farther sounds fade no more
        float rolloff = 1.0f;           // how fast the gain falls beyond the reference distance

        // The gain factor at a distance, as the mixer applies it.
        float gainAt(float distance) const;
    };

    // What choose needs to know of a voice.
    struct Voice {
        bool busy;      // playing now
        float loudness; // gain after distance attenuation when it started
        long startedAt; // order of starting; smaller is older
    };

    // The voice a new sound of the given loudness takes: a free one if any; otherwise the quietest
    // busy one, the oldest among those equally quiet, unless the new sound is quieter still, in
    // which case -1: the new sound is the one that gives way.
    static int choose(const std::vector<Voice>& voices, float loudness);

    // Makes up to limit sources (at most maxSources), stopping at the first the library refuses.
    // The first reserved ones are kept out of sharing, for sounds that own a source, when there
    // are more voices than that; otherwise none is reserved.
    SourcePool(int limit, int reserved, const Attenuation& attenuation);
    SourcePool(const SourcePool&) = delete;
    SourcePool& operator=(const SourcePool&) = delete;
    ~SourcePool();

    int size() const { return int(sources.size()); }
    int reservedCount() const { return reserved; }
    bool busy(int slot) const;
    int busyCount() const;
    long startedCount() const { return started; }

    // Starts buffer on a shared voice; returns the voice used or -1 when the sound gave way.
    int play(unsigned buffer, const Placement& where, float loudness);
    // Starts buffer on the given voice, a reserved one, cutting short what it played.
    void playOn(int slot, unsigned buffer, const Placement& where, float loudness);

    // Holds every playing voice where it is, and later lets the held ones play on.
    void pauseAll();
    void resumeAll();
    // Silences every voice, held ones too.
    void stopAll();

private:
    std::vector<unsigned> sources; // OpenAL source names
    std::vector<float> loudness;   // per voice, as in Voice
    std::vector<long> startedAt;   // per voice, as in Voice
    int reserved;                  // leading voices not shared
    long started = 0;              // sounds started so far
};
