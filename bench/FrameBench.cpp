// FrameBench: times the real game's frame cycle in a real window, against an empty frame, a stress
// scene, a crowd of photons, a large window and a heavy ship model; the game and the stress scene
// also with the sound on.
#include "app/Game.h"
#include "app/GlutSetup.h"
#include "app/GlutWindow.h"
#include "assets/Texture.h"
#include "hud/BattleAids.h"
#include "hud/ScorePanel.h"
#include "hud/ScreenNotes.h"
#include "objects/Explosion.h"
#include "objects/FrameObserver.h"
#include "objects/Photon.h"
#include "objects/PlayerShip.h"
#include "replay/ReplayHeader.h"
#include "replay/ReplayRecorder.h"
#include "sound/SoundStage.h"

#include <GL/glut.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const int defaultFrames = 1200;             // frames per scenario
const float frameDt = 1.0f / 60.0f;         // seconds of simulated time per frame
const int stressPhotons = 300;              // live photons kept in the stress scene
const int stressExplosions = 20;            // live explosions kept in the stress scene
const int crowdPhotons = 1000;              // live photons kept in the crowd scene
const int shotEvery = 12;                   // frames between scripted shots
const int gameSide = GlutSetup::windowSize; // pixels, the game's window
const int largeWidth = 1280;                // pixels, the large window
const int largeHeight = 1024;               // pixels
const int modelVertices = 400000;           // vertices of the heavy ship model

double microsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Process CPU time, every thread included: llvmpipe rasterises on threads of its own.
double cpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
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
    std::vector<double> sim, frame, cpu;        // microseconds per frame
    std::vector<double> frameHidden, cpuHidden; // microseconds per frame drawn without the overlay
    std::vector<double> sound; // microseconds per frame of the sound, or of the recording, if on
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

// Records each frame and times what the recording takes of it, over all three of its calls.
class TimedRecorder : public FrameObserver {
public:
    explicit TimedRecorder(ReplayRecorder* inner_) : inner(inner_) {}
    void frameStarting(float dt) override {
        const Clock::time_point start = Clock::now();
        inner->frameStarting(dt);
        spent = microsSince(start);
    }
    void frameSimulated(const SpaceObject* sceneRoot, const PlayerShip* player) override {
        const Clock::time_point start = Clock::now();
        inner->frameSimulated(sceneRoot, player);
        spent += microsSince(start);
    }
    void frameEnded(const SpaceObject* sceneRoot, const PlayerShip* player) override {
        const Clock::time_point start = Clock::now();
        inner->frameEnded(sceneRoot, player);
        spent += microsSince(start);
    }
    ReplayRecorder* inner;
    double spent = 0.0; // microseconds in the last frame
};

// Holds a volume note and the first seconds' help key up for the whole run, as a player sees them
// who turns the volume at the start of a game.
class NoteHolder : public FrameObserver {
public:
    explicit NoteHolder(ScreenNotes* notes_) : notes(notes_) {}
    void frameStarting(float) override {
        notes->note("Volume 70 %");
        notes->startGame();
    }
    void frameSimulated(const SpaceObject*, const PlayerShip*) override {}
    ScreenNotes* notes;
};

// Times an overlay's draw to its last pixel: the scene's drawing is finished first, so only the
// overlay's own commands and pixels are counted.
class TimedOverlay : public Overlay {
public:
    explicit TimedOverlay(Overlay* inner_) : inner(inner_) {}
    void draw() override {
        glFinish();
        const Clock::time_point start = Clock::now();
        inner->draw();
        glFinish();
        spent.push_back(microsSince(start));
    }
    Overlay* inner;
    std::vector<double> spent; // microseconds, one a drawn frame
};

struct Load {
    int photons;    // live photons kept in the scene
    int explosions; // live explosions kept in the scene
};

int countType(int type) {
    int n = 0;
    for (SpaceObject* o = SpaceObject::root; o != nullptr; o = o->next)
        n += o->type() == type;
    return n;
}

// Keeps the scene topped up with slowly drifting photons and with explosions.
void topUp(SceneView* game, const Load& load, unsigned& seed) {
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xffff) / 65535.0f * 2.0f - 1.0f;
    };
    for (int n = countType(ObjectType::Photon); n < load.photons; ++n) {
        // Above and below the plane of the orbits, where the camera sees them and no planet is hit.
        const float side = next() < 0.0f ? -1.0f : 1.0f;
        const Vec4 where(next() * 12.0f, side * (2.0f + 4.0f * (next() + 1.0f)), next() * 12.0f,
                         1.0f);
        const Vec4 heading(next() * 0.05f, next() * 0.05f, next() * 0.05f, 1.0f);
        SpaceObject::root->append(new Photon(where, heading, game->player));
    }
    for (int n = countType(ObjectType::Explosion); n < load.explosions; ++n)
        SpaceObject::root->append(
            new Explosion(Vec4(next() * 4.0f, next() * 4.0f, 5.0f + next(), 1.0f)));
}

// One frame simulated and drawn, timed into t; the paired overlay (if any) shown on it when
// shown, and the frame counted with the others that show it or with those that do not.
void timeFrame(SceneView* game, Timings& t, Overlay* paired, bool shown) {
    if (paired != nullptr && shown)
        game->showOverlay(paired);
    const double cpuStart = cpuMicros();
    const Clock::time_point start = Clock::now();
    game->simulate(frameDt);
    t.sim.push_back(microsSince(start));
    game->render();
    glFinish();
    (shown ? t.frame : t.frameHidden).push_back(microsSince(start));
    (shown ? t.cpu : t.cpuHidden).push_back(cpuMicros() - cpuStart);
    if (paired != nullptr)
        game->hideOverlay(paired);
}

// With an overlay to pair, it is drawn on every other frame only, and the frames without it are
// kept apart: both halves come from the same stretch of play, so their difference is the
// overlay's cost and not that of a scene that changed between two runs.
Timings run(SceneView* game, int frames, const Load& load, TimedObserver* sound = nullptr,
            TimedRecorder* recorder = nullptr, Overlay* paired = nullptr) {
    Timings t;
    game->watch(sound);
    game->watch(recorder);
    unsigned seed = 2024;
    for (int frame = 0; frame < frames; ++frame) {
        pressScriptedKeys(game, frame);
        topUp(game, load, seed);
        timeFrame(game, t, paired, paired == nullptr || frame % 2 == 0);
        if (sound != nullptr)
            t.sound.push_back(sound->spent);
        if (recorder != nullptr)
            t.sound.push_back(recorder->spent);
    }
    game->unwatch(sound);
    game->unwatch(recorder);
    return t;
}

// The game with an overlay on every other frame, as run() pairs it, but without shots and with a
// new game whenever an enemy ship or a life is lost: the aids always have six ships to show.
Timings runAids(Game* game, int frames, Overlay* paired) {
    Timings t;
    for (int frame = 0; frame < frames; ++frame) {
        if (countType(ObjectType::EnemyShip) < 6 || !game->player->alive) {
            game->sceneRoot = nullptr;
            game->player = nullptr;
            SpaceObject::deleteList();
            game->buildScene();
        }
        pressScriptedKeys(game, frame);
        game->keys[' '] = 0;
        timeFrame(game, t, paired, frame % 2 == 0);
    }
    return t;
}

Timings runEmpty(int frames) {
    Timings t;
    for (int frame = 0; frame < frames; ++frame) {
        const double cpuStart = cpuMicros();
        const Clock::time_point start = Clock::now();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glutSwapBuffers();
        glFinish();
        t.frame.push_back(microsSince(start));
        t.cpu.push_back(cpuMicros() - cpuStart);
    }
    return t;
}

std::string frameJson(const Timings& t) {
    return "\"frame_us\": " + json(summarise(t.frame)) + ", \"cpu_us\": " + json(summarise(t.cpu));
}

std::string hiddenJson(const Timings& t) {
    return "\"frame_us\": " + json(summarise(t.frameHidden)) +
           ", \"cpu_us\": " + json(summarise(t.cpuHidden));
}

ScorePanel gameScore(nullptr); // the score the game keeps and shows, as in the game played

// Builds the game in the open window. GLUT events are never processed here, so the game is told
// the window's size as the window system's first reshape tells it in the running game: viewport
// and projection follow the window. The score watches it and is drawn over it, as in the game
// played (entering no table).
Game* buildGame(int width, int height) {
    Game* game = new Game();
    game->reshape(width, height);
    game->watch(&gameScore);
    game->showOverlay(&gameScore);
    return game;
}

Game* openGame(int argc, char** argv, int width, int height) {
    GlutSetup::openWindow(argc, argv, width, height);
    return buildGame(width, height);
}

// A closed hull of quads as big as the game's fighter, with texture coordinates over the whole
// image: a legitimate model of many vertices, written as the model tool writes its files.
bool writeHeavyModel(const std::string& folder) {
    const int slices = 400;                            // quads around the hull
    const int stacks = modelVertices / (4 * slices);   // quads from nose to tail
    const float halfWidth = 0.15f, halfHeight = 0.08f; // world units
    const float halfLength = 0.4f;                     // world units
    FILE* geo = std::fopen((folder + "/ship.geo").c_str(), "w");
    FILE* tex = std::fopen((folder + "/ship.tex").c_str(), "w");
    bool ok = geo != nullptr && tex != nullptr;
    if (ok) {
        std::fprintf(geo, "%d\n", 4 * slices * stacks);
        std::fprintf(tex, "%d\n", 4 * slices * stacks);
        const int corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < stacks && ok; ++i)
            for (int j = 0; j < slices; ++j)
                for (const auto& c : corners) {
                    const float s = static_cast<float>(j + c[0]) / slices;
                    const float t = static_cast<float>(i + c[1]) / stacks;
                    const float along = 3.14159265f * t; // radians, nose to tail
                    const float around = 6.28318531f * s;
                    const float ring = std::sin(along);
                    std::fprintf(geo, "%.6f %.6f %.6f\n", halfWidth * ring * std::cos(around),
                                 halfHeight * ring * std::sin(around),
                                 halfLength * std::cos(along));
                    ok = std::fprintf(tex, "%.6f %.6f\n", s, t) > 0;
                }
    }
    if (geo != nullptr)
        ok = std::fclose(geo) == 0 && ok;
    if (tex != nullptr)
        ok = std::fclose(tex) == 0 && ok;
    return ok;
}

// The game at 1280 x 1024, in a process of its own.
int runLarge(int argc, char** argv, int frames) {
    Game* game = openGame(argc, argv, largeWidth, largeHeight);
    game->idle(frameDt);
    const Timings t = run(game, frames, Load{0, 0});
    std::printf("{%s}\n", frameJson(t).c_str());
    return 0;
}

// The game with six ships of the heavy model, in a process of its own, in a folder that holds the
// model beside links to the game's images.
int runModel(int argc, char** argv, int frames) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/kestrion-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    const fs::path folder = pattern;
    const fs::path data = fs::current_path();
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(data, error))
        if (entry.path().extension() == ".bmp")
            fs::create_symlink(entry.path(), folder / entry.path().filename(), error);
    if (!writeHeavyModel(folder.string()) || chdir(folder.c_str()) != 0) {
        fs::remove_all(folder, error);
        return 1;
    }

    GlutSetup::openWindow(argc, argv, gameSide, gameSide);
    // The scene set-up alone: images, model files and the six ships' model.
    const double cpuStart = cpuMicros();
    const Clock::time_point start = Clock::now();
    Game* game = buildGame(gameSide, gameSide);
    const double loadMs = microsSince(start) / 1000.0;
    const double loadCpuMs = (cpuMicros() - cpuStart) / 1000.0;
    game->idle(frameDt);
    const Timings t = run(game, frames, Load{0, 0});
    fs::remove_all(folder, error);
    std::printf("{\"vertices\": %d, \"load_ms\": %.1f, \"load_cpu_ms\": %.1f, %s}\n", modelVertices,
                loadMs, loadCpuMs, frameJson(t).c_str());
    return 0;
}

// The display's aids over the game at 400 x 400, in a process of its own: drawn on every other
// frame (against the frames between) and their own draw timed to its last pixel.
int runAidsApart(int argc, char** argv, int frames) {
    Game* game = openGame(argc, argv, gameSide, gameSide);
    game->idle(frameDt);
    BattleAids aids;
    TimedOverlay timed(&aids);
    const Timings t = runAids(game, frames, &timed);
    std::printf("{\"shown\": {%s}, \"hidden\": {%s}, \"draw_us\": %s}\n", frameJson(t).c_str(),
                hiddenJson(t).c_str(), json(summarise(timed.spent)).c_str());
    return 0;
}

// Runs this program again on one scenario and returns the JSON object it prints last.
std::string runApart(const char* scenario) {
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return "null";
    const std::string command = std::string("'") + self + "' --scenario " + scenario;
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr)
        return "null";
    std::string last = "null";
    char line[1024];
    while (std::fgets(line, sizeof line, child) != nullptr)
        if (line[0] == '{') {
            last = line;
            last.erase(last.find_last_not_of("\r\n") + 1);
        }
    if (pclose(child) != 0)
        return "null";
    return last;
}

} // namespace

int main(int argc, char** argv) {
    int frames = defaultFrames;
    if (const char* env = std::getenv("KESTRION_BENCH_FRAMES"))
        frames = std::max(10, std::atoi(env));

    if (argc == 3 && std::strcmp(argv[1], "--scenario") == 0) {
        int one = 1;
        if (std::strcmp(argv[2], "large") == 0)
            return runLarge(one, argv, frames);
        if (std::strcmp(argv[2], "model") == 0)
            return runModel(one, argv, frames);
        if (std::strcmp(argv[2], "aids") == 0)
            return runAidsApart(one, argv, frames);
        return 2;
    }

    // The sound plays into OpenAL Soft's null output, which mixes like a sound card would but
    // discards the result; KESTRION_BENCH_AUDIO picks another output (such as the default "").
    const char* output = std::getenv("KESTRION_BENCH_AUDIO");
    if (output == nullptr || output[0] != '\0')
        setenv("ALSOFT_DRIVERS", output != nullptr ? output : "null", 1);

    const Clock::time_point launch = Clock::now();
    Game* game = openGame(argc, argv, gameSide, gameSide);
    game->idle(frameDt);
    glFinish();
    const double startupMs = microsSince(launch) / 1000.0;

    const Timings play = run(game, frames, Load{0, 0});
    // The score's corners drawn on every other frame (it keeps watching throughout), then the
    // volume note and the help key over them, held up for the whole run.
    game->hideOverlay(&gameScore);
    const Timings playScored = run(game, frames, Load{0, 0}, nullptr, nullptr, &gameScore);
    game->showOverlay(&gameScore);
    ScreenNotes notes;
    NoteHolder holder(&notes);
    game->watch(&holder);
    game->watch(&notes);
    const Timings playNoted = run(game, frames, Load{0, 0}, nullptr, nullptr, &notes);
    game->unwatch(&holder);
    game->unwatch(&notes);

    const Timings empty = runEmpty(frames);
    const Timings stress = run(game, frames, Load{stressPhotons, stressExplosions});
    const Timings crowd = run(game, frames, Load{crowdPhotons, 0});

    // The game and the stress scene recorded into a replay file, as every game is.
    char replayPath[] = "/tmp/kestrion-bench-XXXXXX";
    const int replayFd = mkstemp(replayPath);
    ReplayRecorder replay(game->keys, GlutWindow::keyCount, stderr);
    ReplayHeader header;
    header.gameVersion = "bench";
    TimedRecorder recorder(&replay);
    const bool recording =
        replayFd >= 0 && replay.start(replayPath, header, game->sceneRoot, game->player);
    const Timings playRecorded = run(game, frames, Load{0, 0}, nullptr, &recorder);
    const Timings stressRecorded =
        run(game, frames, Load{stressPhotons, stressExplosions}, nullptr, &recorder);
    replay.finish();
    const double replayBytesPerFrame =
        static_cast<double>(std::filesystem::file_size(replayPath)) / (2.0 * frames);
    if (replayFd >= 0) {
        close(replayFd);
        std::remove(replayPath);
    }

    SoundStage stage;
    const bool soundOn = stage.start();
    TimedObserver timedSound(&stage);
    TimedObserver* sound = soundOn ? &timedSound : nullptr;
    const Timings playSound = run(game, frames, Load{0, 0}, sound);
    const Timings stressSound = run(game, frames, Load{stressPhotons, stressExplosions}, sound);
    const int voices = soundOn ? stage.voices()->size() : 0;
    stage.stop();

    const std::vector<double> none = {0.0};
    const Summary playSoundOnly = summarise(soundOn ? playSound.sound : none);
    const Summary stressSoundOnly = summarise(soundOn ? stressSound.sound : none);
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const int liveTextures = Texture::liveCount;

    const std::string large = runApart("large");
    const std::string model = runApart("model");
    const std::string aidsJson = runApart("aids");

    const Summary playFrame = summarise(play.frame), emptyFrame = summarise(empty.frame);
    std::printf("Kestrion frame benchmark: %d frames per scenario, dt %.4f s, %s\n", frames,
                frameDt, renderer.c_str());
    std::printf("startup to first frame: %.1f ms\n", startupMs);
    std::printf("%-8s %12s %12s %12s   %12s %12s %12s   %12s\n", "", "sim p50 us", "sim p99",
                "sim max", "frame p50 us", "frame p99", "frame max", "cpu p50 us");
    auto row = [](const char* name, const Timings& t) {
        if (!t.sim.empty()) {
            const Summary sim = summarise(t.sim);
            std::printf("%-8s %12.1f %12.1f %12.1f   ", name, sim.p50, sim.p99, sim.max);
        } else {
            std::printf("%-8s %12s %12s %12s   ", name, "-", "-", "-");
        }
        const Summary frame = summarise(t.frame);
        std::printf("%12.1f %12.1f %12.1f   %12.1f\n", frame.p50, frame.p99, frame.max,
                    summarise(t.cpu).p50);
    };
    row("game", play);
    row("game+scr", playScored);
    row("game+nts", playNoted);
    row("empty", empty);
    row("stress", stress);
    row("crowd", crowd);
    row("game+snd", playSound);
    row("strs+snd", stressSound);
    std::printf(
        "sound %s, %d voices; its share of a frame (p50 / p99 / max us): game %.1f / %.1f / "
        "%.1f, stress %.1f / %.1f / %.1f\n",
        soundOn ? "on" : "off (no device)", voices, playSoundOnly.p50, playSoundOnly.p99,
        playSoundOnly.max, stressSoundOnly.p50, stressSoundOnly.p99, stressSoundOnly.max);
    std::printf("large (%d x %d): %s\nmodel: %s\n", largeWidth, largeHeight, large.c_str(),
                model.c_str());
    auto shownAgainstHidden = [](const char* what, const Timings& t) {
        std::printf("%s: frame p50 %.1f us and cpu p50 %.1f us drawn, against %.1f us and %.1f us "
                    "on the frames between without it\n",
                    what, summarise(t.frame).p50, summarise(t.cpu).p50,
                    summarise(t.frameHidden).p50, summarise(t.cpuHidden).p50);
    };
    shownAgainstHidden("score's corners", playScored);
    shownAgainstHidden("notes (volume, help key) over them", playNoted);
    std::printf("aids (markers, arrows, radar, lead, warnings; six enemy ships): %s\n",
                aidsJson.c_str());
    std::printf("game / empty frame (p50): %.2f; live textures at the end: %d\n",
                playFrame.p50 / emptyFrame.p50, liveTextures);
    std::printf("recording (%s): game sim p50 %.1f us, of which recording %.2f / %.2f / %.2f us "
                "(p50 / p99 / max); stress sim p50 %.1f us, recording %.2f / %.2f / %.2f us; "
                "%.2f bytes a frame\n",
                recording ? "on" : "failed", summarise(playRecorded.sim).p50,
                summarise(playRecorded.sound).p50, summarise(playRecorded.sound).p99,
                summarise(playRecorded.sound).max, summarise(stressRecorded.sim).p50,
                summarise(stressRecorded.sound).p50, summarise(stressRecorded.sound).p99,
                summarise(stressRecorded.sound).max, replayBytesPerFrame);
    std::printf(
        "{\"kestrion_bench\": 2, \"frames\": %d, \"dt\": %.6f, \"startup_ms\": %.1f, "
        "\"game\": {\"sim_us\": %s, %s}, \"empty\": {%s}, "
        "\"stress\": {\"sim_us\": %s, %s}, \"crowd\": {\"sim_us\": %s, %s}, "
        "\"large\": %s, \"model\": %s, \"game_to_empty_p50\": %.2f, "
        "\"sound\": {\"on\": %s, \"voices\": %d, \"game\": {\"sim_us\": %s, %s, "
        "\"sound_us\": %s}, \"stress\": {\"sim_us\": %s, %s, \"sound_us\": %s}}, "
        "\"record\": {\"game\": {\"sim_us\": %s, \"record_us\": %s}, "
        "\"stress\": {\"sim_us\": %s, \"record_us\": %s}, \"bytes_per_frame\": %.2f}, "
        "\"overlays\": {\"score\": {\"shown\": {%s}, \"hidden\": {%s}}, "
        "\"notes\": {\"shown\": {%s}, \"hidden\": {%s}}, "
        "\"aids\": %s}}\n",
        frames, frameDt, startupMs, json(summarise(play.sim)).c_str(), frameJson(play).c_str(),
        frameJson(empty).c_str(), json(summarise(stress.sim)).c_str(), frameJson(stress).c_str(),
        json(summarise(crowd.sim)).c_str(), frameJson(crowd).c_str(), large.c_str(), model.c_str(),
        playFrame.p50 / emptyFrame.p50, soundOn ? "true" : "false", voices,
        json(summarise(playSound.sim)).c_str(), frameJson(playSound).c_str(),
        json(playSoundOnly).c_str(), json(summarise(stressSound.sim)).c_str(),
        frameJson(stressSound).c_str(), json(stressSoundOnly).c_str(),
        json(summarise(playRecorded.sim)).c_str(), json(summarise(playRecorded.sound)).c_str(),
        json(summarise(stressRecorded.sim)).c_str(), json(summarise(stressRecorded.sound)).c_str(),
        replayBytesPerFrame, frameJson(playScored).c_str(), hiddenJson(playScored).c_str(),
        frameJson(playNoted).c_str(), hiddenJson(playNoted).c_str(), aidsJson.c_str());
    return 0;
}
