// Replays: the file read back as written, bad files named, a recorded game played back to the same
// state, the golden replays covering the game's events, and the player's replay folder.
#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/GameLauncher.h"
#include "app/GlutWindow.h"
#include "app/ReplayPlayer.h"
#include "core/Random.h"
#include "core/Simulation.h"
#include "golden/GoldenTally.h"
#include "objects/PlayerShip.h"
#include "replay/ReplayFolder.h"
#include "replay/ReplayFormat.h"
#include "replay/ReplayReader.h"
#include "replay/ReplayRecorder.h"
#include "replay/ReplayWriter.h"
#include "replay/StateHash.h"
#include "settings/Settings.h"

#include <GL/glut.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kestrion-replay-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
        ASSERT_EQ(chdir(KESTRION_DATA_DIR), 0);
        GlutWindow::withoutDisplay = true;
    }
    void TearDown() override {
        GameLauncher::stop();
        GlutWindow::withoutDisplay = false;
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }

    // What --verify prints and returns for a file.
    struct Verdict {
        int status;
        std::string out, err;
    };
    Verdict verify(const std::string& path) {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        Verdict v{ReplayPlayer::verify(path, out, err), "", ""};
        for (auto [file, text] : {std::make_pair(out, &v.out), std::make_pair(err, &v.err)}) {
            std::rewind(file);
            for (int c; (c = std::fgetc(file)) != EOF;)
                text->push_back(static_cast<char>(c));
            std::fclose(file);
        }
        // The game's own lines ("Ship is destroyed") are not the verdict's.
        std::string kept;
        for (size_t at = 0; at < v.err.size();) {
            size_t end = v.err.find('\n', at);
            end = end == std::string::npos ? v.err.size() : end + 1;
            const std::string line = v.err.substr(at, end - at);
            if (line.find("kestrion: ") != std::string::npos)
                kept += line.substr(line.find("kestrion: "));
            at = end;
        }
        v.err = kept;
        return v;
    }

    ReplayHeader ourHeader() {
        ReplayHeader header;
        header.gameVersion = CommandLine::version();
        header.fingerprint = ReplayHeader::fingerprintOf("ship.geo", "ship.tex");
        header.randomState = 1;
        return header;
    }

    std::string scratch;
};

TEST_F(ReplayTest, TheReaderReadsBackWhatTheWriterWrote) {
    const std::string path = scratch + "/round.kreplay";
    ReplayHeader header;
    header.gameVersion = "9.8.7";
    header.fingerprint = 0x0123456789abcdefull;
    header.randomState = 0xdeadbeefu;
    header.startTime = 1797400000;
    ReplayWriter writer;
    ASSERT_TRUE(writer.open(path, header)) << writer.problem;
    for (int f = 1; f <= 60; ++f)
        ASSERT_TRUE(writer.frame(f == 7 ? 70000 : 16, f == 5
                                                          ? std::vector<unsigned char>{0, 32, 255}
                                                          : std::vector<unsigned char>{}));
    ASSERT_TRUE(writer.checkpoint(60, 0xfedcba9876543210ull));
    ASSERT_TRUE(writer.frame(0, {}));
    ASSERT_TRUE(writer.end(61, 42));
    // 61 frames of one or three bytes, a few keys, two hashes: compact.
    EXPECT_LT(readFile(path).size(), 150u);

    ReplayReader reader;
    ASSERT_TRUE(reader.open(path)) << reader.problem;
    EXPECT_EQ(reader.header.gameVersion, "9.8.7");
    EXPECT_EQ(reader.header.fingerprint, header.fingerprint);
    EXPECT_EQ(reader.header.randomState, header.randomState);
    EXPECT_EQ(reader.header.startTime, header.startTime);
    for (int f = 1; f <= 60; ++f) {
        ASSERT_EQ(reader.next(), ReplayReader::frame) << f;
        EXPECT_EQ(reader.milliseconds, f == 7 ? 70000u : 16u);
        const std::vector<unsigned char> expected =
            f == 5 ? std::vector<unsigned char>{0, 32, 255} : std::vector<unsigned char>{};
        EXPECT_EQ(reader.keyChanges, expected);
    }
    ASSERT_EQ(reader.next(), ReplayReader::checkpoint);
    EXPECT_EQ(reader.stateHash, 0xfedcba9876543210ull);
    ASSERT_EQ(reader.next(), ReplayReader::frame);
    ASSERT_EQ(reader.next(), ReplayReader::end);
    EXPECT_EQ(reader.stateHash, 42u);
    EXPECT_EQ(reader.frames, 61u);
    EXPECT_EQ(reader.next(), ReplayReader::end);
}

// Every way a file can fail to be a replay this game can play, with its message and status.
TEST_F(ReplayTest, BadFilesAreNamedAndEndWithStatusTwo) {
    const std::string good = ourHeader().encode();
    std::string frames; // one frame of 16 ms with no key
    ReplayFormat::putNumber(frames, 16u << ReplayFormat::kindBits);
    auto withHeader = [&](std::string header, size_t at, char value) {
        header[at] = value;
        return header;
    };
    ReplayHeader old = ourHeader();
    old.gameVersion = "0.9.0";
    old.simulationVersion = Simulation::version + 1;
    ReplayHeader otherData = ourHeader();
    otherData.fingerprint ^= 1;
    std::string outOfOrder = good, bigFrame = good, stray = good, tooLong = good;
    ReplayFormat::putNumber(outOfOrder,
                            16u << ReplayFormat::kindBits | ReplayFormat::frameWithKeys);
    outOfOrder += std::string("\x01\x20\x10", 3);
    ReplayFormat::putNumber(bigFrame, (ReplayFormat::maxMilliseconds + 1)
                                          << ReplayFormat::kindBits);
    ReplayFormat::putNumber(stray, 1u << ReplayFormat::kindBits | ReplayFormat::checkpoint);
    stray += std::string(8, '\0');
    tooLong += std::string(11, '\xff');
    // A frame of 16 ms is 0x40; the same number in two bytes is a second spelling of one game.
    std::string longForm = good + std::string("\xc0\x00", 2);

    const struct {
        const char* name;
        std::string bytes;
        std::string why;
    } cases[] = {
        {"empty", "", "is empty"},
        {"another file", "GIF89a, not a replay at all", "is not a Kestrion replay"},
        {"cut inside the magic", "KEST", "is cut short inside its header"},
        {"cut inside the header", good.substr(0, good.size() - 3),
         "is cut short inside its header"},
        {"unknown version", withHeader(good, 8, 3),
         "format version 3, which this game does not read"},
        {"no game version", withHeader(good, 14, 0), "has a game version of 0 characters"},
        {"game version too long", withHeader(good, 14, 100),
         "has a game version of 100 characters"},
        {"a changed header byte", withHeader(good, good.size() - 12, 'x'), "has a damaged header"},
        {"another simulation's version", old.encode(),
         "was recorded by Kestrion 0.9.0 with simulation version " +
             std::to_string(Simulation::version + 1)},
        {"other data", otherData.encode(), "other game data"},
        {"keys out of order", outOfOrder, "is damaged: it has keys out of order after frame 0"},
        {"a frame time out of range", bigFrame, "is damaged: it has a frame time of"},
        {"a checkpoint out of place", stray, "is damaged: it has a record for frame 1"},
        {"a number too long", tooLong, "is damaged: it has a number too long"},
        {"a number longer than it needs", longForm,
         "is damaged: it has a number written longer than it needs"},
        {"more after its end", good + frames + std::string("\x07", 1) + std::string(8, '\0') + "x",
         "is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch + "/bad.kreplay";
        writeFile(path, c.bytes);
        const Verdict v = verify(path);
        EXPECT_EQ(v.status, 2);
        EXPECT_EQ(v.out, "") << "a summary for a file that is no replay";
        EXPECT_EQ(v.err.rfind("kestrion: " + path + ": ", 0), 0u) << v.err;
        EXPECT_NE(v.err.find(c.why), std::string::npos) << v.err;
    }
    EXPECT_EQ(verify(scratch + "/missing.kreplay").status, 2);
    EXPECT_EQ(verify(scratch).status, 2) << "a folder";
}

// The frame cycle recorded as it runs, with presses and a flag cleared outside the controls (as a
// pause drops keys), gives back the same state at every checkpoint and at the end.
TEST_F(ReplayTest, ARecordedGamePlaysBackToTheSameState) {
    GameLauncher launcher;
    launcher.start();
    Game* game = GameLauncher::current();
    const std::string path = scratch + "/game.kreplay";
    GameLauncher::startRecording(path, "");
    ASSERT_NE(GameLauncher::recording(), nullptr);
    const int frames = 430;
    for (int f = 1; f <= frames; ++f) {
        if (f % 25 == 0)
            game->keys[' '] = 1;
        if (f % 40 == 0)
            game->keys[f % 80 == 0 ? GLUT_KEY_LEFT : 'q'] = 1;
        if (f == 210)
            game->keys['x'] = 1; // no control takes it: it waits ...
        if (f == 220)
            game->keys['x'] = 0; // ... and is dropped, as a pause drops keys
        game->simulate(GlutWindow::seconds(f % 7 == 0 ? 33 : 16));
    }
    const std::uint64_t live =
        StateHash::of(game->sceneRoot, game->player, game->keys, GlutWindow::keyCount);
    game->keys['q'] = 1; // pressed after the last frame: never played
    // The game so far, finished while it records on, is the very file finished then.
    std::string problem;
    ASSERT_TRUE(GameLauncher::recording()->copyFinished(scratch + "/copy.kreplay", &problem))
        << problem;
    EXPECT_FALSE(GameLauncher::recording()->copyFinished(scratch + "/no/such/folder", &problem));
    EXPECT_NE(problem.find("cannot be written"), std::string::npos) << problem;
    GameLauncher::stopRecording();
    GameLauncher::stop();
    EXPECT_EQ(readFile(scratch + "/copy.kreplay"), readFile(path));

    const Verdict v = verify(path);
    EXPECT_EQ(v.status, 0) << v.err;
    EXPECT_EQ(v.err, "");
    char expected[32];
    std::snprintf(expected, sizeof expected, "%016llx", static_cast<unsigned long long>(live));
    EXPECT_NE(v.out.find("430 frames, "), std::string::npos) << v.out;
    EXPECT_NE(v.out.find(expected), std::string::npos) << v.out << " is not the live game's end";

    // A game killed while it records leaves every whole frame: cut anywhere, it checks up to there.
    const std::string whole = readFile(path);
    for (size_t cut : {whole.size() - 9, whole.size() / 2, whole.size() / 3 + 1}) {
        writeFile(scratch + "/cut.kreplay", whole.substr(0, cut));
        const Verdict c = verify(scratch + "/cut.kreplay");
        EXPECT_EQ(c.status, 0) << c.err;
        EXPECT_NE(c.err.find("is cut short"), std::string::npos) << c.err;
        EXPECT_NE(c.out.find(" frames, "), std::string::npos) << c.out;
    }
}

// A game flown with the player's own keys (fire on x, forwards on the up arrow, up and down
// inverted) records the same slots as the same flight on the default keys: it verifies with the
// defaults, to the very state the default flight ends in. The old keys pressed meanwhile did
// nothing.
TEST_F(ReplayTest, AGameRecordedWithOtherBindingsVerifiesTheSameWithout) {
    struct Press {
        int every;            // frames
        Key custom, standard; // the key pressed each time, with the player's bindings and without
    };
    const Press presses[] = {
        {25, Key::named("x"), Key::named("Space")},
        {40, Key::named("Up"), Key::named("q")},
        {60, Key::named("Down"), Key::named("Up")}, // inverted: the down arrow thrusts down
        {70, Key::named("e"), Key::named("Down")},  // 'e' beside the up arrow: thrusts up, inverted
    };
    Settings custom;
    custom.bindings.bind(Action::fire, {Key::named("x")});
    custom.bindings.bind(Action::forwards, {Key::named("Up")});
    custom.invertUpDown = true;
    const std::uint32_t start = Random::state();
    std::string summaries[2];
    for (int run = 0; run < 2; ++run) {
        const bool own = run == 0;
        Settings::active = own ? custom : Settings();
        Random::setState(start);
        GlutWindow::withoutDisplay = true; // as the fixture set it, before verify
        GameLauncher launcher;
        launcher.start();
        Game* game = GameLauncher::current();
        const std::string path = scratch + (own ? "/own.kreplay" : "/standard.kreplay");
        GameLauncher::startRecording(path, "");
        for (int f = 1; f <= 400; ++f) {
            for (const Press& p : presses)
                if (f % p.every == 0) {
                    const Key& key = own ? p.custom : p.standard;
                    if (key.special)
                        specialCallback(key.code, 0, 0);
                    else
                        keyboardCallback(static_cast<unsigned char>(key.code), 0, 0);
                }
            if (own && f % 30 == 0) {
                keyboardCallback(' ', 0, 0); // no longer fire
                keyboardCallback('q', 0, 0); // no longer forwards
            }
            game->simulate(GlutWindow::seconds(16));
        }
        GameLauncher::stopRecording();
        GameLauncher::stop();
        Settings::active = Settings();
        const Verdict v = verify(path);
        EXPECT_EQ(v.status, 0) << v.err;
        summaries[run] = v.out;
    }
    EXPECT_NE(summaries[0].find("400 frames, "), std::string::npos) << summaries[0];
    EXPECT_EQ(summaries[0], summaries[1]);
}

// Each golden replay still plays as recorded, and together they show every event of the game.
TEST_F(ReplayTest, TheGoldenReplaysCoverTheGamesEvents) {
    GoldenTally all;
    int gamesLost = 0;
    for (const char* name : {"hunt", "drift", "crash"}) {
        SCOPED_TRACE(name);
        ReplayPlayer player(std::string(KESTRION_SOURCE_DIR) + "/tests/golden/" + name +
                            ".kreplay");
        ASSERT_TRUE(player.open()) << player.problem;
        GameLauncher launcher;
        launcher.start();
        Game* game = GameLauncher::current();
        GoldenTally tally;
        game->watch(&tally);
        ASSERT_TRUE(player.begin(game)) << player.problem;
        int ms = 0;
        while (player.nextFrame(&ms))
            player.playFrame();
        EXPECT_EQ(player.outcome, ReplayPlayer::matched) << player.problem;
        all.shots += tally.shots;
        all.enemiesDestroyed += tally.enemiesDestroyed;
        all.killedByPhoton += tally.killedByPhoton;
        all.killedByPlanet += tally.killedByPlanet;
        all.respawns += tally.respawns;
        gamesLost += tally.livesLeft == 0 ? 1 : 0;
        GameLauncher::stop();
    }
    EXPECT_GT(all.shots, 0);
    EXPECT_GT(all.enemiesDestroyed, 0);
    EXPECT_GT(all.killedByPhoton, 0);
    EXPECT_GT(all.killedByPlanet, 0);
    EXPECT_GT(all.respawns, 0);
    EXPECT_GT(gamesLost, 0) << "no golden replay loses all five lives";
}

// A changed byte inside the frames is a game played differently, named by the first checkpoint
// that differs; a changed header byte makes the file unreadable.
TEST_F(ReplayTest, AChangedByteIsFound) {
    const std::string golden =
        readFile(std::string(KESTRION_SOURCE_DIR) + "/tests/golden/hunt.kreplay");
    const size_t headerSize = ourHeader().encode().size();
    ASSERT_GT(golden.size(), headerSize + 20);
    // The tenth frame without keys whose record is one byte: its time, one ms off.
    size_t at = headerSize, found = 0;
    for (int plain = 0; plain < 10 && at < golden.size();) {
        const unsigned char first = static_cast<unsigned char>(golden[at]);
        size_t length = 1;
        while (static_cast<unsigned char>(golden[at + length - 1]) & 0x80)
            ++length;
        const int kind = first & 3;
        if (kind == ReplayFormat::frame && length == 1 && ++plain == 10)
            found = at;
        if (kind == ReplayFormat::frameWithKeys)
            length += 2 + static_cast<unsigned char>(golden[at + length]);
        else if (kind != ReplayFormat::frame)
            length += 8;
        at += length;
    }
    ASSERT_GT(found, 0u);
    std::string frameChanged = golden;
    frameChanged[found] ^= 1 << ReplayFormat::kindBits;
    writeFile(scratch + "/frame.kreplay", frameChanged);
    const Verdict f = verify(scratch + "/frame.kreplay");
    EXPECT_EQ(f.status, 1) << f.err;
    EXPECT_NE(f.err.find("the state after frame 60 differs"), std::string::npos) << f.err;
    EXPECT_EQ(f.out.rfind("60 frames, ", 0), 0u) << f.out;

    std::string headerChanged = golden;
    headerChanged[20] ^= 1;
    writeFile(scratch + "/header.kreplay", headerChanged);
    EXPECT_EQ(verify(scratch + "/header.kreplay").status, 2);
}

// A replay of the first file format, recorded before a key press pushed the same at any frame
// rate: it is still read, and says which simulation plays it instead of playing it wrong.
TEST_F(ReplayTest, AnOlderSimulationsReplayIsReadAndNamesItsVersion) {
    const std::string old =
        std::string(KESTRION_SOURCE_DIR) + "/tests/fixtures/format1-simulation1.kreplay";
    ReplayReader reader;
    ASSERT_TRUE(reader.open(old)) << reader.problem;
    EXPECT_EQ(reader.header.simulationVersion, 1u);
    EXPECT_EQ(reader.header.gameVersion, "1.0.0");
    const Verdict v = verify(old);
    EXPECT_EQ(v.status, 2);
    EXPECT_EQ(v.out, "");
    EXPECT_NE(v.err.find("was recorded by Kestrion 1.0.0 with simulation version 1; this is"),
              std::string::npos)
        << v.err;
    EXPECT_NE(v.err.find("a Kestrion of simulation version 1 plays it"), std::string::npos)
        << v.err;
}

TEST(ReplayFolderTest, FollowsTheStateHomeOrTheHome) {
    EXPECT_EQ(ReplayFolder::path("/state", "/home/p"), "/state/kestrion/replays");
    EXPECT_EQ(ReplayFolder::path(nullptr, "/home/p"), "/home/p/.local/state/kestrion/replays");
    EXPECT_EQ(ReplayFolder::path("", "/home/p"), "/home/p/.local/state/kestrion/replays");
    EXPECT_EQ(ReplayFolder::path("relative", "/home/p"), "/home/p/.local/state/kestrion/replays");
    EXPECT_EQ(ReplayFolder::path(nullptr, nullptr), "");
    EXPECT_FALSE(ReplayFolder::recordingOffBy(nullptr));
    EXPECT_FALSE(ReplayFolder::recordingOffBy("0"));
    EXPECT_TRUE(ReplayFolder::recordingOffBy("1"));
}

TEST(ReplayFolderTest, KeepsTheNewestTwentyOfItsOwnAndNothingElseGoes) {
    char pattern[] = "/tmp/kestrion-folder-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = std::string(pattern) + "/a/b";
    fs::create_directories(folder);
    // 25 older games, the last two in one second, and files that are not the game's.
    std::vector<std::string> ours;
    for (int i = 0; i < 23; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "2026-01-%02d_10-00-00.kreplay", i + 1);
        ours.push_back(name);
    }
    ours.push_back("2026-02-01_10-00-00.kreplay");
    ours.push_back("2026-02-01_10-00-00-2.kreplay");
    for (const std::string& name : ours)
        writeFile(folder + "/" + name, "x");
    for (const char* foreign : {"notes.txt", "2026-01-01.kreplay", "best-run.kreplay"})
        writeFile(folder + "/" + foreign, "mine");

    const std::time_t start = 1797400000; // a moment of 2026-12
    const std::string made = ReplayFolder::newReplay(folder, start, nullptr);
    ASSERT_FALSE(made.empty());
    EXPECT_TRUE(ReplayFolder::isReplayName(fs::path(made).filename().string())) << made;
    writeFile(made, "x");
    const std::string again = ReplayFolder::newReplay(folder, start, nullptr);
    EXPECT_EQ(again.substr(again.size() - 10), "-2.kreplay") << again;

    int kept = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        kept += ReplayFolder::isReplayName(entry.path().filename().string()) ? 1 : 0;
    EXPECT_EQ(kept, ReplayFolder::keptReplays - 1) << "room for the one about to be written";
    EXPECT_FALSE(fs::exists(folder + "/" + ours[0]));
    EXPECT_TRUE(fs::exists(folder + "/2026-02-01_10-00-00-2.kreplay"));
    for (const char* foreign : {"notes.txt", "2026-01-01.kreplay", "best-run.kreplay"})
        EXPECT_TRUE(fs::exists(folder + "/" + foreign)) << foreign;

    // A folder that cannot be made costs one line and no file.
    writeFile(std::string(pattern) + "/blocked", "a file where the folder would be");
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(ReplayFolder::newReplay(std::string(pattern) + "/blocked/replays", start, err), "");
    EXPECT_GT(std::ftell(err), 0);
    std::fclose(err);
    fs::remove_all(pattern);
}

} // namespace
