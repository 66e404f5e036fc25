// Replays of the real game: recorded by default into the player's state folder, left readable by a
// game that is killed, watched in the window to the same end as --verify, and never in the way of
// play when the folder cannot be written.
#include "support/GameWindowFixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> replaysIn(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        found.push_back(entry.path().string());
    return found;
}

class ReplayEndToEndTest : public GameWindowFixture {};

TEST_F(ReplayEndToEndTest, AGameIsRecordedIntoTheStateFolderAndWatchedToTheSameEnd) {
    const std::string state = scratch + "/state";
    ASSERT_NO_FATAL_FAILURE(startGame(240, 40, KESTRION_BINARY, KESTRION_DATA_DIR,
                                      {{"XDG_STATE_HOME", state}, {"KESTRION_NO_RECORD", ""}},
                                      {"--mute"}));
    press("space");
    press("Up", 5);
    pause(1500);
    ASSERT_NO_FATAL_FAILURE(quit());
    const std::vector<std::string> replays = replaysIn(state + "/kestrion/replays");
    ASSERT_EQ(replays.size(), 1u);
    const std::string name = fs::path(replays[0]).filename().string();
    EXPECT_EQ(name.size(), std::string("2026-12-16_11-42-07.kreplay").size()) << name;

    const ProgramRun verified = runToEnd("--verify " + replays[0], scratch);
    EXPECT_EQ(verified.status, 0) << verified.err;
    EXPECT_NE(verified.out.find(" frames, "), std::string::npos) << verified.out;

    // Watched in the window: the same last line, and nothing recorded.
    const ProgramRun watched =
        runToEnd("--mute -geometry 400x400+240+40 --replay " + replays[0], scratch, state);
    EXPECT_EQ(watched.status, 0) << watched.err;
    EXPECT_EQ(watched.out, verified.out);
    EXPECT_EQ(replaysIn(state + "/kestrion/replays").size(), 1u);
}

TEST_F(ReplayEndToEndTest, AKilledGameLeavesAReplayThatChecksUpToWhereItStopped) {
    const std::string file = scratch + "/killed.kreplay";
    ASSERT_NO_FATAL_FAILURE(
        startGame(660, 140, KESTRION_BINARY, KESTRION_DATA_DIR, {}, {"--mute", "--record", file}));
    press("space");
    press("q", 3);
    pause(1500);
    kill(game->pid, SIGKILL);
    ASSERT_TRUE(game->waitForExit(5000));

    const ProgramRun verified = runToEnd("--verify " + file, scratch);
    EXPECT_EQ(verified.status, 0) << verified.err;
    EXPECT_NE(verified.err.find("is cut short"), std::string::npos) << verified.err;
    EXPECT_NE(verified.out.find(" frames, "), std::string::npos) << verified.out;
}

TEST_F(ReplayEndToEndTest, AFolderThatCannotBeWrittenCostsOneLineAndNotTheGame) {
    const std::string blocked = scratch + "/blocked";
    std::ofstream(blocked) << "a file where the state folder would be";
    ASSERT_NO_FATAL_FAILURE(startGame(880, 180, KESTRION_BINARY, KESTRION_DATA_DIR,
                                      {{"XDG_STATE_HOME", blocked}}, {"--mute"}));
    pause(500);
    EXPECT_FALSE(game->waitForExit(0)) << "the game ended";
    const std::string errors = game->errors();
    EXPECT_NE(errors.find("kestrion: cannot make the replay folder"), std::string::npos) << errors;
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "more than one line: " << errors;
}

const std::string goldenFolder = KESTRION_SOURCE_DIR "/tests/golden";

// "FRAMES frames, SECONDS s of play, state HASH" and nothing else.
bool onlyTheSummary(const std::string& out) {
    return out.find(" frames, ") != std::string::npos &&
           out.find(" s of play, state ") != std::string::npos && out.find('\n') == out.size() - 1;
}

// A replay is checked against the data folder's model files before anything is simulated or a
// window opens: missing or other ones are a reason to refuse it, not a success, nor the live
// game's end.
TEST_F(ReplayEndToEndTest, MissingOrOtherModelFilesRefuseTheReplayWithStatusTwo) {
    const std::string replay = goldenFolder + "/drift.kreplay";
    const struct {
        const char* name;
        const char* file;
        bool removed; // or else one more line at its end
        const char* why;
    } cases[] = {
        {"no ship.geo", "ship.geo", true, "needs the ship model file "},
        {"no ship.tex", "ship.tex", true, "needs the ship model file "},
        {"another ship.geo", "ship.geo", false, "was recorded with other game data"},
        {"another ship.tex", "ship.tex", false, "was recorded with other game data"},
    };
    for (const auto& c : cases) {
        const fs::path data = fs::path(scratch) / c.name;
        fs::copy(KESTRION_DATA_DIR, data, fs::copy_options::recursive);
        if (c.removed)
            fs::remove(data / c.file);
        else
            std::ofstream(data / c.file, std::ios::app) << "0 0 0\n";
        for (const char* action : {"--verify", "--replay"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + action);
            const ProgramRun run =
                runToEnd(std::string(action) + " " + replay, scratch, "", data.string());
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            const std::string line = "kestrion: " + replay + ": " + c.why;
            EXPECT_EQ(run.err.rfind(line, 0), 0u) << run.err;
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
            if (c.removed) {
                EXPECT_NE(run.err.find((data / c.file).string()), std::string::npos) << run.err;
            }
        }
    }
}

// Enemy ships die in this game, and the live game says so on standard error; --verify says only
// its verdict.
TEST_F(ReplayEndToEndTest, VerifyPrintsItsSummaryAndNothingOfTheGame) {
    const ProgramRun run = runToEnd("--verify " + goldenFolder + "/crash.kreplay", scratch);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(onlyTheSummary(run.out)) << run.out;
    EXPECT_EQ(run.err, "");
}

// A relative file is the one in the folder the command was run in, though the game's data lies
// elsewhere: verified, watched and recorded.
TEST_F(ReplayEndToEndTest, RelativeFilesAreTakenFromTheFolderTheCommandRanIn) {
    const ProgramRun verified = runToEnd("--verify drift.kreplay", scratch, "", goldenFolder);
    EXPECT_EQ(verified.status, 0) << verified.err;
    EXPECT_TRUE(onlyTheSummary(verified.out)) << verified.out;
    const ProgramRun watched =
        runToEnd("--mute -geometry 400x400+100+140 --speed 0 --replay drift.kreplay", scratch,
                 scratch + "/state", goldenFolder);
    EXPECT_EQ(watched.status, 0) << watched.err;
    EXPECT_EQ(watched.out, verified.out);

    // A name of this run's own, so that no file left by another run can pass for this one's.
    const std::string name = fs::path(scratch).filename().string() + ".kreplay";
    const std::string folder = scratch + "/runs";
    fs::create_directory(folder);
    ASSERT_NO_FATAL_FAILURE(
        startGame(560, 20, KESTRION_BINARY, folder, {}, {"--mute", "--record", name}));
    press("space");
    pause(500);
    ASSERT_NO_FATAL_FAILURE(quit());
    EXPECT_TRUE(fs::exists(folder + "/" + name)) << game->errors();
    const fs::path strayed = fs::path(KESTRION_DATA_DIR) / name;
    EXPECT_FALSE(fs::exists(strayed)) << "recorded into the data folder";
    std::error_code ignored;
    fs::remove(strayed, ignored);
    const ProgramRun mine = runToEnd("--verify " + name, scratch, "", folder);
    EXPECT_EQ(mine.status, 0) << mine.err;
    EXPECT_TRUE(onlyTheSummary(mine.out)) << mine.out;
}

} // namespace
