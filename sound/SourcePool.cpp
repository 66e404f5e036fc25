// SourcePool: a fixed set of OpenAL sources shared by every sound; when all are busy, the quietest
// (and among equally quiet ones the oldest) gives way.
#include "sound/SourcePool.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

namespace {
// Plays each sound on one of a limited number of OpenAL sources made once in the constructor and
// reused until the destructor. Shared sounds enter through play, which asks choose for a voice and
// hands the slot to playOn; owners of a reserved slot call playOn directly. The vectors sources,
// loudness and startedAt are parallel, indexed by slot, and what playOn records in them is what
// choose later compares. Whether a voice is busy is asked of OpenAL each time.
const float sameLoudness = 1e-3f; // loudness differences below this count as equal
} // namespace

// With the default values a distance of 10 gives 2 / (2 + 8) = 0.2, anything within 2 gives 1, and
// beyond 40 it stays at 2 / 40 = 0.05.
float SourcePool::Attenuation::gainAt(float distance) const {
    const float d = std::min(std::max(distance, referenceDistance), maxDistance);
    return referenceDistance / (referenceDistance + rolloff * (d - referenceDistance));
}

int SourcePool::choose(const std::vector<Voice>& voices, float newLoudness) {
    int victim = -1;
    for (int i = 0; i < int(voices.size()); ++i) {
        const Voice& v = voices[i];
        if (!v.busy)
            return i;
        if (victim < 0)
            victim = i;
        else {
            const Voice& w = voices[victim];
            const bool quieter = v.loudness < w.loudness - sameLoudness;
            const bool asQuiet = std::fabs(v.loudness - w.loudness) <= sameLoudness;
            if (quieter || (asQuiet && v.startedAt < w.startedAt))
                victim = i;
        }
    }
    if (victim >= 0 && newLoudness < voices[victim].loudness - sameLoudness)
        return -1;
    return victim;
}

SourcePool::SourcePool(int limit, int reserved_, const Attenuation& attenuation) {
    const int wanted = std::max(0, std::min(limit, maxSources));
    // Clears any earlier error, so that the check in the loop doesn't blame it on the first
    // source.
    alGetError();
    for (int i = 0; i < wanted; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR)
            break;
        alSourcef(source, AL_REFERENCE_DISTANCE, attenuation.referenceDistance);
        alSourcef(source, AL_MAX_DISTANCE, attenuation.maxDistance);
        alSourcef(source, AL_ROLLOFF_FACTOR, attenuation.rolloff);
        sources.push_back(source);
    }
    loudness.assign(sources.size(), 0.0f);
    startedAt.assign(sources.size(), 0);
    // At least one voice stays shared, or a device of one voice would play nothing but thrust.
    reserved = size() > reserved_ ? reserved_ : 0;
}

SourcePool::~SourcePool() {
    for (ALuint source : sources) {
        alSourceStop(source);
        // Lets go of the buffer, since OpenAL refuses to delete one still attached to a source.
        alSourcei(source, AL_BUFFER, 0);
    }
    if (!sources.empty())
        alDeleteSources(ALsizei(sources.size()), sources.data());
}

bool SourcePool::busy(int slot) const {
    if (slot < 0 || slot >= size())
        return false;
    // A failed query leaves this value, so the voice counts as free. So does a paused one.
    ALint state = AL_STOPPED;
    alGetSourcei(sources[slot], AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

int SourcePool::busyCount() const {
    int n = 0;
    for (int i = 0; i < size(); ++i)
        n += busy(i) ? 1 : 0;
    return n;
}

int SourcePool::play(unsigned buffer, const Placement& where, float newLoudness) {
    // The first free voice ends the search; only when all are busy does every one need a look.
    std::vector<Voice> shared;
    shared.reserve(sources.size());
    for (int i = reserved; i < size(); ++i) {
        shared.push_back(Voice{busy(i), loudness[i], startedAt[i]});
        if (!shared.back().busy)
            break;
    }
    const int chosen = choose(shared, newLoudness);
    if (chosen < 0)
        return -1;
    // choose counts from the first shared voice: with one reserved, its answer 2 means slot 3.
    playOn(reserved + chosen, buffer, where, newLoudness);
    return reserved + chosen;
}

void SourcePool::playOn(int slot, unsigned buffer, const Placement& where, float newLoudness) {
    if (slot < 0 || slot >= size())
        return;
    const ALuint source = sources[slot];
    // OpenAL rejects a new buffer on a playing or paused source, so the stop comes first.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, ALint(buffer));
    alSourcei(source, AL_SOURCE_RELATIVE, where.relative ? AL_TRUE : AL_FALSE);
    alSource3f(source, AL_POSITION, where.position.x, where.position.y, where.position.z);
    alSource3f(source, AL_VELOCITY, where.velocity.x, where.velocity.y, where.velocity.z);
    alSourcef(source, AL_GAIN, where.gain);
    alSourcePlay(source);
    loudness[slot] = newLoudness;
    startedAt[slot] = ++started;
}

void SourcePool::pauseAll() {
    for (int i = 0; i < size(); ++i)
        if (busy(i))
            alSourcePause(sources[i]);
}

void SourcePool::resumeAll() {
    for (ALuint source : sources) {
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        // Playing a finished source would start its sound again from the beginning, so just the
        // paused ones are touched.
        if (state == AL_PAUSED)
            alSourcePlay(source);
    }
}

void SourcePool::stopAll() {
    for (ALuint source : sources)
        alSourceStop(source);
}
