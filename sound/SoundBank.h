// SoundBank: the game's sounds, read from their WAVE files into OpenAL buffers.
#pragma once

#include <string>

class SoundBank {
public:
    enum Cue { PlayerShot, EnemyShot, Explosion, Death, Respawn, Thrust, cueCount };

    // The file each cue is read from, in the data folder.
    static const char* fileName(Cue cue);

    // Reads every cue from folder (ending in '/', or empty for the working directory). A file
    // that cannot be used writes one line naming it and why to standard error, and its cue stays
    // silent.
    explicit SoundBank(const std::string& folder);
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;
    ~SoundBank();

    // The buffer of a cue, 0 when it is silent.
    unsigned buffer(Cue cue) const { return buffers[cue]; }
    int loadedCount() const;

private:
    unsigned buffers[cueCount] = {}; // OpenAL buffer names, 0 for none
};
