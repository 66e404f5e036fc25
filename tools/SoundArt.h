// SoundArt: the game's sound effects, synthesised from oscillators and seeded noise.
#pragma once

#include "sound/WaveFile.h"

class SoundArt {
public:
    static constexpr int sampleRate = 44100; // frames per second

    // Each is mono, faded in and out so it starts and ends without a click, and scaled to its
    // place in the mix with its peak below full scale.
    static WaveFile playerShot(); // a bright falling zap
    static WaveFile enemyShot();  // a lower, buzzing growl with a wobble
    static WaveFile explosion();  // a noise blast over a low rumble, dying away
    static WaveFile death();      // a sawtooth falling to a growl, with crackle
    static WaveFile respawn();    // a rising four-note chime
    static WaveFile thrust();     // a short hiss of exhaust over a low hum
};
