// The game's sound heard through OpenAL Soft's wave writer while the real frame cycle runs a
// scripted scene, and the simulation shown to be the same with sound on, off or without a device.
#include "sound/SoundStage.h"
#include "app/Game.h"
#include "app/GameLauncher.h"
#include "core/Random.h"
#include "objects/Explosion.h"
#include "objects/Photon.h"
#include "objects/PlayerShip.h"
#include "settings/Settings.h"
#include "sound/AudioDevice.h"
#include "support/AudioConfig.h"
#include "support/GlContext.h"
#include "support/TestObjects.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <GL/glut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// How many sound stages the game's frame cycle tells of its frames.
int soundsWatching(const SceneView* game) {
    int count = 0;
    for (FrameObserver* watcher : game->watchers)
        count += dynamic_cast<SoundStage*>(watcher) != nullptr ? 1 : 0;
    return count;
}

const float frameDt = 1.0f / 60.0f; // seconds
const int quiet = 4; // largest sample still counted as silence (rounding in the mixer)

// A window with the player's ship alone in an empty list, listening from (0, 0, 9) along -z with
// +y up, so -x is to its left.
class ListeningTest : public ::testing::Test {
protected:
    void SetUp() override {
        GlContext::ensure();
        ASSERT_EQ(chdir(KESTRION_DATA_DIR), 0);
        SpaceObject::root = nullptr;
        new ProbeObject(Vec4(0, 0, 0, 1), "head", nullptr, 0);
        view.reset(new SceneView(400, 400, "Kestrion"));
        view->sceneRoot = SpaceObject::root;
        view->player = new PlayerShip(Vec4(0, 0, 9, 1));
        SpaceObject::root->append(view->player);
        view->watch(&stage);
    }
    void TearDown() override {
        stage.stop();
        clearObjectList();
        view.reset();
    }
    void frame() { view->idle(frameDt); }
    WaveFile finishRecording() {
        stage.stop(); // closing the device completes the file
        WaveFile wave;
        std::string error;
        EXPECT_TRUE(wave.read(config.recording(), error)) << error;
        EXPECT_EQ(wave.channels, 2);
        EXPECT_EQ(wave.sampleRate, AudioConfig::recordRate);
        return wave;
    }
    // Root mean square of one channel (0 left, 1 right) over frames [from, to).
    static double rms(const WaveFile& w, int channel, long from, long to) {
        to = std::min<long>(to, w.frameCount());
        double sum = 0.0;
        for (long i = from; i < to; ++i) {
            const double s = w.samples[size_t(i) * 2 + size_t(channel)];
            sum += s * s;
        }
        return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
    }
    static void expectNoClipping(const WaveFile& w) {
        int peak = 0;
        for (std::int16_t s : w.samples)
            peak = std::max(peak, std::abs(int(s)));
        EXPECT_LT(peak, 32767) << "the mix clips";
        EXPECT_GT(peak, 0) << "nothing was heard";
    }
    // Puts an explosion into the scene as a hit would, lets it sound out, and returns the frames
    // of the recording it took.
    std::pair<long, long> explodeAt(const Vec4& where, double seconds) {
        const long from = config.recordedFrames();
        SpaceObject::root->append(new Explosion(where));
        config.recordFor(seconds, [this] { frame(); });
        return {from, config.recordedFrames()};
    }

    AudioConfig config = AudioConfig::recorder();
    SoundStage stage{""};
    std::unique_ptr<SceneView> view;
};

TEST_F(ListeningTest, SilentUntilTheFirstShotThenItSoundsAtOnce) {
    ASSERT_TRUE(stage.start());
    config.recordFor(0.5, [this] { frame(); });
    const long shotAt = config.recordedFrames();
    view->keys[' '] = 1;
    config.recordFor(0.6, [this] { frame(); });
    EXPECT_EQ(stage.noticed(SoundBank::PlayerShot), 1);
    const WaveFile wave = finishRecording();

    long onset = 0;
    while (onset < wave.frameCount() && std::abs(wave.samples[size_t(onset) * 2]) <= quiet &&
           std::abs(wave.samples[size_t(onset) * 2 + 1]) <= quiet)
        ++onset;
    // The file lags the mixer by at most its output buffer, so the shot can only be heard after
    // most of what was recorded before it, and within a few mixer periods of it.
    EXPECT_GE(onset, shotAt - AudioConfig::recordRate / 10) << "sound before the shot";
    EXPECT_LE(onset, shotAt + AudioConfig::recordRate / 4) << "the shot was late";
    const long shotLength = AudioConfig::recordRate / 4;
    EXPECT_GT(rms(wave, 0, onset, onset + shotLength), 300.0);
    expectNoClipping(wave);
}

TEST_F(ListeningTest, AnExplosionIsHeardOnItsSide) {
    ASSERT_TRUE(stage.start());
    const auto left = explodeAt(Vec4(-3, 0, 9, 1), 1.9);
    const auto right = explodeAt(Vec4(3, 0, 9, 1), 1.9);
    const WaveFile wave = finishRecording();
    EXPECT_GT(rms(wave, 0, left.first, left.second), 2.0 * rms(wave, 1, left.first, left.second));
    EXPECT_GT(rms(wave, 1, right.first, right.second),
              2.0 * rms(wave, 0, right.first, right.second));
    expectNoClipping(wave);
}

// The explosion lasts 1.8 s: paused after 0.3 s it falls silent, and goes on once resumed; a new
// game ends it at once.
TEST_F(ListeningTest, APauseHoldsTheSoundAndANewSceneEndsIt) {
    ASSERT_TRUE(stage.start());
    const auto before = explodeAt(Vec4(-3, 0, 9, 1), 0.3);
    const int playing = stage.voices()->busyCount();
    ASSERT_GT(playing, 0);
    stage.pause();
    EXPECT_EQ(stage.voices()->busyCount(), 0);
    const long pausedFrom = config.recordedFrames();
    config.recordFor(0.5, [] {});
    const long pausedTo = config.recordedFrames();
    stage.resume();
    EXPECT_EQ(stage.voices()->busyCount(), playing);
    config.recordFor(0.3, [this] { frame(); });
    const long resumedTo = config.recordedFrames();
    stage.newScene();
    EXPECT_EQ(stage.voices()->busyCount(), 0);
    const WaveFile wave = finishRecording();
    // The mixer works in blocks: a little of the sound runs on after the pause begins.
    const long settle = AudioConfig::recordRate / 10;
    EXPECT_GT(rms(wave, 0, before.first, before.second), 100.0);
    EXPECT_LT(rms(wave, 0, pausedFrom + settle, pausedTo), 1.0) << "heard while paused";
    EXPECT_GT(rms(wave, 0, pausedTo + settle, resumedTo), 100.0) << "not heard after the pause";
}

TEST_F(ListeningTest, ANearerExplosionIsLouder) {
    ASSERT_TRUE(stage.start());
    const auto near = explodeAt(Vec4(0, 0, 6, 1), 1.9); // 3 units ahead
    const auto far = explodeAt(Vec4(0, 0, -6, 1), 1.9); // 15 units ahead
    const WaveFile wave = finishRecording();
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_GT(rms(wave, channel, near.first, near.second),
                  3.0 * rms(wave, channel, far.first, far.second))
            << "channel " << channel;
    expectNoClipping(wave);
}

// A crowd of 300 photons and 20 explosions begun in one frame: every one is noticed, the pool
// stays within what the device grants, and OpenAL reports no error.
TEST_F(ListeningTest, ABusySceneNeverAsksForMoreSourcesThanTheDeviceHas) {
    AudioConfig small("[general]\ndrivers = null\nsources = 10\n");
    ASSERT_TRUE(stage.start());
    ASSERT_NE(stage.voices(), nullptr);
    ALCint granted = 0;
    alcGetIntegerv(alcGetContextsDevice(alcGetCurrentContext()), ALC_MONO_SOURCES, 1, &granted);
    EXPECT_GT(granted, 0);
    EXPECT_LE(granted, 10);
    EXPECT_EQ(stage.voices()->size(), granted);
    for (int i = 0; i < 300; ++i)
        SpaceObject::root->append(new Photon(Vec4(float(i % 20) - 10.0f, 5, float(i / 20), 1),
                                             Vec4(0, 0.01f, 0, 1), nullptr));
    for (int i = 0; i < 20; ++i)
        SpaceObject::root->append(new Explosion(Vec4(float(i) - 10.0f, -5, 0, 1)));
    for (int f = 0; f < 10; ++f)
        frame();
    EXPECT_EQ(stage.noticed(SoundBank::EnemyShot), 300);
    EXPECT_EQ(stage.noticed(SoundBank::Explosion), 20);
    EXPECT_LE(stage.voices()->busyCount(), granted);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

// OpenAL Soft with room for one source in all grants no mono source as such, but one can be made.
TEST_F(ListeningTest, ADeviceOfOneVoiceStillPlaysShots) {
    AudioConfig tiny("[general]\ndrivers = null\nsources = 1\n");
    ASSERT_TRUE(stage.start());
    ASSERT_EQ(stage.voices()->size(), 1);
    EXPECT_EQ(stage.voices()->reservedCount(), 0);
    view->keys[' '] = 1;
    view->keys['q'] = 1;
    frame();
    // The thrust took the voice, and the shot, as loud and newer, took it over.
    EXPECT_EQ(stage.voices()->startedCount(), 2);
    EXPECT_EQ(stage.noticed(SoundBank::PlayerShot), 1);
    EXPECT_EQ(stage.noticed(SoundBank::Thrust), 1);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

// Each frame's state that the simulation owns: every object's kind and place, the ship's lives,
// and where the random sequence stands.
std::vector<float> snapshot(const PlayerShip* player) {
    std::vector<float> out;
    for (SpaceObject* o = SpaceObject::root; o != nullptr; o = o->next) {
        out.push_back(float(o->type()));
        out.insert(out.end(), {o->position.x, o->position.y, o->position.z, float(o->alive)});
    }
    out.push_back(float(player->lives));
    out.push_back(float(Random::state()));
    return out;
}

// The scripted pilot: thrust, turns, reversals, a shot every few frames, a dive into the sun, and
// a respawn at once after every death.
std::vector<std::vector<float>> playScript(SoundStage* stage) {
    const std::uint32_t seed = Random::state();
    SpaceObject::root = nullptr;
    std::unique_ptr<Game> game(new Game());
    game->watch(stage);
    std::vector<std::vector<float>> frames;
    for (int f = 0; f < 900; ++f) {
        if (f % 30 < 10)
            game->keys['q'] = 1;
        if (f % 90 == 45)
            game->keys[GLUT_KEY_LEFT] = 1;
        if (f % 12 == 0)
            game->keys[' '] = 1;
        if (f % 240 == 200)
            game->keys['w'] = 1;
        game->keys['s'] = 1;
        game->simulate(frameDt);
        frames.push_back(snapshot(game->player));
    }
    game->unwatch(stage);
    clearObjectList();
    Random::setState(seed);
    return frames;
}

TEST(SoundStage, TheSimulationIsTheSameWithSoundOnOffOrWithoutADevice) {
    GlContext::ensure();
    ASSERT_EQ(chdir(KESTRION_DATA_DIR), 0);
    AudioConfig config = AudioConfig::recorder();

    const auto silent = playScript(nullptr);

    SoundStage heard("");
    ASSERT_TRUE(heard.start());
    const auto withSound = playScript(&heard);
    EXPECT_GT(heard.noticed(SoundBank::PlayerShot), 0);
    EXPECT_GT(heard.noticed(SoundBank::Thrust), 0);
    EXPECT_GT(heard.noticed(SoundBank::Death), 0);
    EXPECT_GT(heard.noticed(SoundBank::Respawn), 0);
    EXPECT_GT(heard.noticed(SoundBank::Explosion), 0);
    EXPECT_GT(heard.noticed(SoundBank::EnemyShot), 0);
    heard.stop();

    // With its folder gone the writer has nowhere to record: the device cannot be opened.
    std::filesystem::remove_all(config.folder);
    SoundStage deaf("");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(deaf.start());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "No audio device: playing without sound\n");
    const auto withoutDevice = playScript(&deaf);

    ASSERT_EQ(silent.size(), withSound.size());
    for (size_t f = 0; f < silent.size(); ++f) {
        ASSERT_EQ(silent[f], withSound[f]) << "frame " << f << " with sound";
        ASSERT_EQ(silent[f], withoutDevice[f]) << "frame " << f << " without a device";
    }
}

// The game ends through exit, which destroys the one launcher: the device it opened is closed
// then, which is when the wave writer completes its file.
TEST(SoundStage, TheLauncherReleasesTheSoundWhenItEnds) {
    GlContext::ensure();
    ASSERT_EQ(chdir(KESTRION_DATA_DIR), 0);
    AudioConfig config = AudioConfig::recorder();
    SpaceObject::root = nullptr;
    Game* game = nullptr;
    {
        GameLauncher launcher;
        launcher.start();
        game = static_cast<Game*>(GlutWindow::instance);
        launcher.startSound();
        ASSERT_EQ(soundsWatching(game), 1);
        game->keys[' '] = 1;
        config.recordFor(0.3, [game] { game->simulate(frameDt); });
        launcher.stopSound();
        EXPECT_EQ(soundsWatching(game), 0);
        WaveFile closed;
        std::string error;
        ASSERT_TRUE(closed.read(config.recording(), error)) << error;
        EXPECT_GT(closed.seconds(), 0.25);
        launcher.startSound(); // a new recording, which the destructor is left to complete
        EXPECT_EQ(soundsWatching(game), 1);
        config.recordFor(0.1, [game] { game->simulate(frameDt); });
    }
    WaveFile wave;
    std::string error;
    ASSERT_TRUE(wave.read(config.recording(), error)) << error;
    EXPECT_GT(wave.frameCount(), 0) << "the writer's file was not completed";
    clearObjectList();
    delete game;
}

// The settings' volume, then the volume and mute keys: the listener's gain follows them (the square
// of the fraction, times the game's own headroom of 0.8) and holds across a pause and a new game;
// muted, the game is silent while it shoots, and the volume comes back with the sound.
TEST(SoundStage, TheVolumeKeysSetTheGainAndItHoldsAcrossAPauseAndANewGame) {
    GlContext::ensure();
    ASSERT_EQ(chdir(KESTRION_DATA_DIR), 0);
    AudioConfig config = AudioConfig::recorder();
    SpaceObject::root = nullptr;
    Settings::active.volume = 60;
    GameLauncher launcher;
    launcher.start();
    Game* game = GameLauncher::current();
    launcher.startSound();
    const auto gain = [] {
        ALfloat g = -1.0f;
        alGetListenerf(AL_GAIN, &g);
        return g;
    };
    const auto note = [] { return GameLauncher::screenNotes().noteText(); };
    EXPECT_FLOAT_EQ(gain(), 0.8f * 0.36f);
    keyboardCallback('-', 0, 0);
    EXPECT_EQ(GameLauncher::volume(), 50);
    EXPECT_EQ(note(), "Volume 50 %");
    EXPECT_FLOAT_EQ(gain(), 0.8f * 0.25f);

    keyboardCallback('p', 0, 0);
    keyboardCallback('=', 0, 0); // louder while paused
    keyboardCallback('p', 0, 0);
    EXPECT_FLOAT_EQ(gain(), 0.8f * 0.36f);
    GameLauncher::newGame();
    EXPECT_FLOAT_EQ(gain(), 0.8f * 0.36f) << "a new game changed the volume";

    keyboardCallback('m', 0, 0);
    EXPECT_EQ(note(), "Sound off (volume 60 %)");
    EXPECT_FLOAT_EQ(gain(), 0.0f);
    const long mutedFrom = config.recordedFrames();
    config.recordFor(0.6, [game] {
        game->keys[' '] = 1;
        game->simulate(frameDt);
    });
    const long mutedTo = config.recordedFrames();
    keyboardCallback('m', 0, 0);
    EXPECT_EQ(note(), "Volume 60 %");
    EXPECT_FLOAT_EQ(gain(), 0.8f * 0.36f);
    for (int i = 0; i < 8; ++i)
        keyboardCallback('+', 0, 0);
    EXPECT_EQ(GameLauncher::volume(), 100);
    EXPECT_FLOAT_EQ(gain(), 0.8f);
    for (int i = 0; i < 12; ++i)
        keyboardCallback('-', 0, 0);
    EXPECT_EQ(GameLauncher::volume(), 0);

    GameLauncher::stop(); // closing the device completes the file
    Settings::active = Settings();
    WaveFile wave;
    std::string error;
    ASSERT_TRUE(wave.read(config.recording(), error)) << error;
    int loudest = 0;
    // The mixer works in blocks: a little of what played before may run on into the muting.
    for (long i = mutedFrom + AudioConfig::recordRate / 10; i < mutedTo && i < wave.frameCount();
         ++i)
        loudest = std::max(loudest, std::abs(int(wave.samples[size_t(i) * 2])));
    EXPECT_LE(loudest, quiet) << "heard while muted";
}

// Started muted (--mute), the game opens no device until the mute key asks for sound.
TEST(SoundStage, TheMuteKeyStartsTheSoundOfAGameStartedMuted) {
    GlContext::ensure();
    ASSERT_EQ(chdir(KESTRION_DATA_DIR), 0);
    AudioConfig config("[general]\ndrivers = null\n");
    SpaceObject::root = nullptr;
    GameLauncher launcher;
    launcher.start();
    const size_t silentWatchers = GameLauncher::current()->watchers.size();
    EXPECT_FALSE(GameLauncher::soundOn());
    keyboardCallback('m', 0, 0);
    EXPECT_TRUE(GameLauncher::soundOn());
    EXPECT_EQ(GameLauncher::current()->watchers.size(), silentWatchers + 1) << "no sound heard";
    EXPECT_EQ(GameLauncher::screenNotes().noteText(), "Volume 100 %");
    GameLauncher::stop();
}

TEST(SoundStage, AMissingOrBrokenSoundFileIsNamedOnceAndStaysSilent) {
    AudioConfig config("[general]\ndrivers = null\n");
    const std::string folder = config.folder + "/";
    for (int cue = 0; cue < SoundBank::cueCount; ++cue) {
        const char* name = SoundBank::fileName(SoundBank::Cue(cue));
        std::filesystem::copy_file(std::string(KESTRION_DATA_DIR) + "/" + name, folder + name);
    }
    std::filesystem::remove(folder + "thrust.wav");
    std::filesystem::resize_file(folder + "explosion.wav", 1000);
    std::filesystem::resize_file(folder + "death.wav", 0);

    AudioDevice device;
    ASSERT_TRUE(device.open());
    testing::internal::CaptureStderr();
    {
        SoundBank bank(folder);
        EXPECT_EQ(bank.loadedCount(), SoundBank::cueCount - 3);
        EXPECT_EQ(bank.buffer(SoundBank::Thrust), 0u);
        EXPECT_EQ(bank.buffer(SoundBank::Explosion), 0u);
        EXPECT_NE(bank.buffer(SoundBank::PlayerShot), 0u);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "explosion.wav: truncated\ndeath.wav: not a WAVE file\nthrust.wav: not found\n");
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

} // namespace
