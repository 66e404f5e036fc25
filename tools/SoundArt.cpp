// SoundArt: the game's sound effects, synthesised from oscillators and seeded noise.
#include "SoundArt.h"

#include "Rng.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

const double pi = 3.14159265358979323846;
const double fadeIn = 0.005;   // seconds: short enough to keep the attack sharp
const double fadeOut = 0.02;   // seconds
const double peakLimit = 0.89; // of full scale, about -1 dBFS
const double fullScale = 32767.0;

using Samples = std::vector<double>;

int framesFor(double seconds) {
    return int(std::lround(seconds * SoundArt::sampleRate));
}

double timeOf(int i) {
    return double(i) / SoundArt::sampleRate;
}

// The coefficient of a one-pole low-pass filter with the given corner frequency.
double lowPass(double cornerHz) {
    return 1.0 - std::exp(-2.0 * pi * cornerHz / SoundArt::sampleRate);
}

// Raised-cosine fades at both ends, then a gain that brings the loudness (RMS over the part that
// sounds) to the target, lowered if the peak would pass the limit.
WaveFile finish(Samples s, double targetRmsDb) {
    const int n = int(s.size());
    const int in = framesFor(fadeIn), out = framesFor(fadeOut);
    for (int i = 0; i < n; ++i) {
        double g = 1.0;
        if (i < in)
            g *= 0.5 - 0.5 * std::cos(pi * i / in);
        if (n - 1 - i < out)
            g *= 0.5 - 0.5 * std::cos(pi * (n - 1 - i) / out);
        s[i] *= g;
    }
    double peak = 0.0, energy = 0.0;
    for (double v : s)
        peak = std::max(peak, std::fabs(v));
    int sounding = 0;
    for (double v : s)
        if (std::fabs(v) > peak * 0.01) {
            energy += v * v;
            ++sounding;
        }
    double gain = 0.0;
    if (sounding > 0 && peak > 0.0) {
        gain = std::pow(10.0, targetRmsDb / 20.0) / std::sqrt(energy / sounding);
        gain = std::min(gain, peakLimit / peak);
    }
    WaveFile wave;
    wave.channels = 1;
    wave.sampleRate = SoundArt::sampleRate;
    wave.samples.resize(s.size());
    for (int i = 0; i < n; ++i)
        wave.samples[i] = std::int16_t(std::lround(s[i] * gain * fullScale));
    return wave;
}

// A sine whose frequency glides exponentially from f0 to f1 over the given time; harmonic
// weights add overtones.
Samples glide(double seconds, double f0, double f1, const std::vector<double>& harmonics) {
    Samples s(framesFor(seconds));
    double phase = 0.0;
    for (int i = 0; i < int(s.size()); ++i) {
        const double f = f0 * std::pow(f1 / f0, timeOf(i) / seconds);
        phase += 2.0 * pi * f / SoundArt::sampleRate;
        double v = 0.0;
        for (int h = 0; h < int(harmonics.size()); ++h)
            if (f * (h + 1) < SoundArt::sampleRate / 2)
                v += harmonics[h] * std::sin(phase * (h + 1));
        s[i] = v;
    }
    return s;
}

} // namespace

WaveFile SoundArt::playerShot() {
    const double seconds = 0.28;
    Samples s = glide(seconds, 1800.0, 420.0, {1.0, 0.3, 0.1});
    for (int i = 0; i < int(s.size()); ++i)
        s[i] *= std::exp(-timeOf(i) / 0.09);
    return finish(s, -16.0);
}

WaveFile SoundArt::enemyShot() {
    const double seconds = 0.42;
    Rng rng(0x5e0d);
    Samples s(framesFor(seconds));
    double phase = 0.0, hiss = 0.0;
    const double hissCoefficient = lowPass(2500.0);
    for (int i = 0; i < int(s.size()); ++i) {
        const double t = timeOf(i);
        const double wobble = 1.0 + 0.08 * std::sin(2.0 * pi * 28.0 * t);
        const double f = 260.0 * std::pow(140.0 / 260.0, t / seconds) * wobble;
        phase += 2.0 * pi * f / sampleRate;
        double v = 0.0;
        for (int h = 1; h <= 9; h += 2) // odd harmonics: a soft square wave
            v += std::sin(phase * h) / h;
        hiss += hissCoefficient * (rng.range(-1.0, 1.0) - hiss);
        s[i] = (v + 0.25 * hiss) * std::exp(-t / 0.16);
    }
    return finish(s, -16.0);
}

WaveFile SoundArt::explosion() {
    const double seconds = 1.8;
    Rng rng(0xb00b);
    Samples s(framesFor(seconds));
    double blast = 0.0, rumble = 0.0, rumbleSlow = 0.0, phase = 0.0;
    const double rumbleCoefficient = lowPass(140.0);
    for (int i = 0; i < int(s.size()); ++i) {
        const double t = timeOf(i);
        // The blast darkens as it dies: its filter closes from 4 kHz to 250 Hz.
        const double corner = 250.0 + 3750.0 * std::exp(-t / 0.25);
        blast += lowPass(corner) * (rng.range(-1.0, 1.0) - blast);
        rumble += rumbleCoefficient * (rng.range(-1.0, 1.0) - rumble);
        rumbleSlow += rumbleCoefficient * (rumble - rumbleSlow);
        const double f = 35.0 + 25.0 * std::exp(-t / 0.5);
        phase += 2.0 * pi * f / sampleRate;
        const double low = 4.0 * rumbleSlow + 0.45 * std::sin(phase);
        s[i] = (0.9 * blast * std::exp(-t / 0.35) + low * std::exp(-t / 0.6)) *
               std::min(1.0, t / 0.008);
    }
    return finish(s, -14.0);
}

WaveFile SoundArt::death() {
    const double seconds = 1.3;
    Rng rng(0xdead);
    std::vector<double> saw(24);
    for (int h = 0; h < int(saw.size()); ++h)
        saw[h] = 1.0 / (h + 1);
    Samples s = glide(seconds, 440.0, 55.0, saw);
    double crackle = 0.0;
    for (int i = 0; i < int(s.size()); ++i) {
        const double t = timeOf(i);
        // Sparse clicks of noise, denser as the ship breaks up, each dying in a few milliseconds.
        if (rng.uniform() < 0.002 + 0.004 * t / seconds)
            crackle = rng.range(-1.0, 1.0);
        crackle *= 0.995;
        const double tremolo = 0.75 + 0.25 * std::sin(2.0 * pi * 7.0 * t);
        s[i] = (0.5 * s[i] * tremolo + 0.6 * crackle) * (1.0 - t / seconds);
    }
    return finish(s, -15.0);
}

WaveFile SoundArt::respawn() {
    const double seconds = 0.75;
    const double notes[] = {523.25, 659.26, 783.99, 1046.5}; // C5 E5 G5 C6, hertz
    const double spacing = 0.09;                             // seconds between notes
    Samples s(framesFor(seconds), 0.0);
    for (int k = 0; k < 4; ++k) {
        const int start = framesFor(k * spacing);
        for (int i = start; i < int(s.size()); ++i) {
            const double t = timeOf(i - start);
            const double w = 2.0 * pi * notes[k] * t;
            const double attack = std::min(1.0, t / 0.004);
            s[i] += (std::sin(w) + 0.2 * std::sin(3.0 * w)) * attack * std::exp(-t / 0.22);
        }
    }
    return finish(s, -17.0);
}

WaveFile SoundArt::thrust() {
    const double seconds = 0.22;
    Rng rng(0x7417);
    Samples s(framesFor(seconds));
    double hiss = 0.0, deep = 0.0;
    const double hissCoefficient = lowPass(900.0), deepCoefficient = lowPass(200.0);
    for (int i = 0; i < int(s.size()); ++i) {
        const double t = timeOf(i);
        const double noise = rng.range(-1.0, 1.0);
        hiss += hissCoefficient * (noise - hiss);
        deep += deepCoefficient * (noise - deep);
        // Softer edges than the other sounds: bursts follow one another while a key is held.
        const double swell = std::sin(pi * t / seconds);
        s[i] = (hiss + 2.0 * deep + 0.15 * std::sin(2.0 * pi * 90.0 * t)) * swell;
    }
    return finish(s, -20.0);
}
