// SoundBank: the game's sounds, read from their WAVE files into OpenAL buffers.
#include "sound/SoundBank.h"

#include "sound/WaveFile.h"

#include <AL/al.h>

#include <cstdio>

// Each cue's file is read, checked and handed to OpenAL at construction, and buffers keeps one
// buffer name per cue until destruction. A failure at any step skips that cue and leaves its entry
// 0, so the others still load. An OpenAL context must be current during both construction and
// destruction.
const char* SoundBank::fileName(Cue cue) {
    static const char* const names[cueCount] = {
        "shot_player.wav", "shot_enemy.wav", "explosion.wav",
        "death.wav",       "respawn.wav",    "thrust.wav",
    };
    return cue >= 0 && cue < cueCount ? names[cue] : "";
}

SoundBank::SoundBank(const std::string& folder) {
    for (int i = 0; i < cueCount; ++i) {
        const char* name = fileName(Cue(i));
        WaveFile wave;
        std::string error;
        // Only mono sounds are placed in space, so a stereo file is refused like a broken one.
        if (wave.read(folder + name, error) && wave.channels != 1)
            error = "not mono";
        if (!error.empty() || wave.samples.empty()) {
            std::fprintf(stderr, "%s: %s\n", name, error.empty() ? "empty" : error.c_str());
            continue;
        }
        // Clears any earlier error, so that the checks below report only on these calls.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR)
            continue;
        alBufferData(buffer, AL_FORMAT_MONO16, wave.samples.data(),
                     ALsizei(wave.samples.size() * sizeof(wave.samples[0])), wave.sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            continue;
        }
        buffers[i] = buffer;
    }
}

SoundBank::~SoundBank() {
    // Sources must let go of these buffers first, as OpenAL refuses to delete a buffer still
    // attached to one.
    for (unsigned& b : buffers) {
        if (b != 0)
            alDeleteBuffers(1, &b);
        b = 0;
    }
}

int SoundBank::loadedCount() const {
    int n = 0;
    for (unsigned b : buffers)
        n += b != 0 ? 1 : 0;
    return n;
}
