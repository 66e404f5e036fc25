// FrameBench: times the real game's frame cycle in a real window, against an empty frame and a
// stress scene, each with the sound off and on.
#include "app/FrameObserver.h"
#include "app/Game.h"
#include "app/GlutWindow.h"
#include "assets/Texture.h"
#include "objects/Explosion.h"
#include "objects/Photon.h"
#include "objects/PlayerShip.h"
#include "sound/SoundStage.h"

#include <GL/glut.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const int defaultFrames = 1200;     // frames per scenario
const float frameDt = 1.0f / 60.0f; // seconds of simulated time per frame
const int stressPhotons = 300;      // live photons kept in the stress scene
const int stressExplosions = 20;    // live explosions kept in the stress scene
const int shotEvery = 12;           // frames between scripted shots

double microsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

struct Summary {
    double p50, p99, max; // microseconds
};

Summary summarise(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    auto at = [&](double q) {
        return samples[std::min(n - 1, static_cast<size_t>(q * (n - 1) + 0.5))];
    };
    return Summary{at(0.5), at(0.99), samples.back()};
}

std::string json(const Summary& s) {
    char text[160];
    std::snprintf(text, sizeof text, "{\"p50\":%.1f,\"p99\":%.1f,\"max\":%.1f}", s.p50, s.p99,
                  s.max);
    return text;
}

// The scripted pilot: steady thrust bursts, turns, and a shot every few frames.
void pressScriptedKeys(GlutWindow* window, int frame) {
    if (frame % 30 < 10)
        window->keys['q'] = 1;
    if (frame % 90 == 45)
        window->keys[GLUT_KEY_LEFT] = 1;
    if (frame % 120 == 100)
        window->keys[GLUT_KEY_UP] = 1;
    if (frame % shotEvery == 0)
        window->keys[' '] = 1;
    if (frame % 240 == 200)
        window->keys['w'] = 1;
    window->keys['s'] = 1; // continue at once after a death, so the run keeps flying
}

struct Timings {
    std::vector<double> sim, frame, sound; // microseconds per frame; sound only while it is on
};

// Passes each frame on to the sound and times what the sound takes of it.
class TimedObserver : public FrameObserver {
public:
    explicit TimedObserver(FrameObserver* inner_) : inner(inner_) {}
    void frameSimulated(const SpaceObject* sceneRoot, const PlayerShip* player) override {
        const Clock::time_point start = Clock::now();
        inner->frameSimulated(sceneRoot, player);
        spent = microsSince(start);
    }
    FrameObserver* inner; // the sound
    double spent = 0.0;   // microseconds in the last frame
};

int countType(int type) {
    int n = 0;
    for (SpaceObject* o = SpaceObject::root; o != nullptr; o = o->next)
        n += o->type() == type;
    return n;
}

// Keeps the stress scene topped up with slowly drifting photons and with explosions.
void topUpStress(SceneView* game, unsigned& seed) {
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xffff) / 65535.0f * 2.0f - 1.0f;
    };
    for (int n = countType(5); n < stressPhotons; ++n) {
        // Above and below the plane of the orbits, where the camera sees them and no planet is hit.
        const float side = next() < 0.0f ? -1.0f : 1.0f;
        const Vec4 where(next() * 12.0f, side * (2.0f + 4.0f * (next() + 1.0f)), next() * 12.0f,
                         1.0f);
        const Vec4 heading(next() * 0.05f, next() * 0.05f, next() * 0.05f, 1.0f);
        SpaceObject::root->append(new Photon(where, heading, game->player));
    }
    for (int n = countType(4); n < stressExplosions; ++n)
        SpaceObject::root->append(
            new Explosion(Vec4(next() * 4.0f, next() * 4.0f, 5.0f + next(), 1.0f)));
}

Timings run(SceneView* game, int frames, bool stress, TimedObserver* sound) {
    Timings t;
    game->observer = sound;
    unsigned seed = 2024;
    for (int frame = 0; frame < frames; ++frame) {
        pressScriptedKeys(game, frame);
        if (stress)
            topUpStress(game, seed);
        const Clock::time_point start = Clock::now();
        game->simulate(frameDt);
        t.sim.push_back(microsSince(start));
        game->render();
        glFinish();
        t.frame.push_back(microsSince(start));
        if (sound != nullptr)
            t.sound.push_back(sound->spent);
    }
    game->observer = nullptr;
    return t;
}

std::vector<double> runEmpty(int frames) {
    std::vector<double> samples;
    for (int frame = 0; frame < frames; ++frame) {
        const Clock::time_point start = Clock::now();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glutSwapBuffers();
        glFinish();
        samples.push_back(microsSince(start));
    }
    return samples;
}

} // namespace

int main(int argc, char** argv) {
    int frames = defaultFrames;
    if (const char* env = std::getenv("KESTRION_BENCH_FRAMES"))
        frames = std::max(10, std::atoi(env));

    // The sound plays into OpenAL Soft's null output, which mixes like a sound card would but
    // discards the result; KESTRION_BENCH_AUDIO picks another output (such as the default "").
    const char* output = std::getenv("KESTRION_BENCH_AUDIO");
    if (output == nullptr || output[0] != '\0')
        setenv("ALSOFT_DRIVERS", output != nullptr ? output : "null", 1);

    const Clock::time_point launch = Clock::now();
    glutInit(&argc, argv);
    glutInitWindowSize(400, 400);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow("Kestrion");
    Game* game = new Game();
    game->idle(frameDt);
    glFinish();
    const double startupMs = microsSince(launch) / 1000.0;

    SoundStage stage;
    const bool soundOn = stage.start();
    TimedObserver sound(&stage);

    const Timings play = run(game, frames, false, nullptr);
    const Timings playSound = run(game, frames, false, soundOn ? &sound : nullptr);
    const std::vector<double> empty = runEmpty(frames);
    const Timings stress = run(game, frames, true, nullptr);
    const Timings stressSound = run(game, frames, true, soundOn ? &sound : nullptr);
    const int voices = soundOn ? stage.voices()->size() : 0;
    stage.stop();

    const Summary playSim = summarise(play.sim), playFrame = summarise(play.frame);
    const Summary emptyFrame = summarise(empty);
    const Summary stressSim = summarise(stress.sim), stressFrame = summarise(stress.frame);
    const Summary playSoundSim = summarise(playSound.sim),
                  playSoundFrame = summarise(playSound.frame);
    const Summary stressSoundSim = summarise(stressSound.sim),
                  stressSoundFrame = summarise(stressSound.frame);
    const std::vector<double> none = {0.0};
    const Summary playSoundOnly = summarise(soundOn ? playSound.sound : none);
    const Summary stressSoundOnly = summarise(soundOn ? stressSound.sound : none);

    std::printf("Kestrion frame benchmark: %d frames per scenario, dt %.4f s, %s\n", frames,
                frameDt, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("startup to first frame: %.1f ms\n", startupMs);
    std::printf("%-8s %12s %12s %12s   %12s %12s %12s\n", "", "sim p50 us", "sim p99", "sim max",
                "frame p50 us", "frame p99", "frame max");
    auto row = [](const char* name, const Summary* sim, const Summary& frame) {
        if (sim)
            std::printf("%-8s %12.1f %12.1f %12.1f   ", name, sim->p50, sim->p99, sim->max);
        else
            std::printf("%-8s %12s %12s %12s   ", name, "-", "-", "-");
        std::printf("%12.1f %12.1f %12.1f\n", frame.p50, frame.p99, frame.max);
    };
    row("game", &playSim, playFrame);
    row("game+snd", &playSoundSim, playSoundFrame);
    row("empty", nullptr, emptyFrame);
    row("stress", &stressSim, stressFrame);
    row("strs+snd", &stressSoundSim, stressSoundFrame);
    std::printf(
        "sound %s, %d voices; its share of a frame (p50 / p99 / max us): game %.1f / %.1f / "
        "%.1f, stress %.1f / %.1f / %.1f\n",
        soundOn ? "on" : "off (no device)", voices, playSoundOnly.p50, playSoundOnly.p99,
        playSoundOnly.max, stressSoundOnly.p50, stressSoundOnly.p99, stressSoundOnly.max);
    std::printf("game / empty frame (p50): %.2f; live textures at the end: %d\n",
                playFrame.p50 / emptyFrame.p50, Texture::liveCount);
    std::printf(
        "{\"kestrion_bench\": 1, \"frames\": %d, \"dt\": %.6f, \"startup_ms\": %.1f, "
        "\"game\": {\"sim_us\": %s, \"frame_us\": %s}, \"empty\": {\"frame_us\": %s}, "
        "\"stress\": {\"sim_us\": %s, \"frame_us\": %s}, \"game_to_empty_p50\": %.2f, "
        "\"sound\": {\"on\": %s, \"voices\": %d, \"game\": {\"sim_us\": %s, \"frame_us\": %s, "
        "\"sound_us\": %s}, \"stress\": {\"sim_us\": %s, \"frame_us\": %s, \"sound_us\": %s}}}\n",
        frames, frameDt, startupMs, json(playSim).c_str(), json(playFrame).c_str(),
        json(emptyFrame).c_str(), json(stressSim).c_str(), json(stressFrame).c_str(),
        playFrame.p50 / emptyFrame.p50, soundOn ? "true" : "false", voices,
        json(playSoundSim).c_str(), json(playSoundFrame).c_str(), json(playSoundOnly).c_str(),
        json(stressSoundSim).c_str(), json(stressSoundFrame).c_str(),
        json(stressSoundOnly).c_str());
    return 0;
}
