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

struct ProgramOutcome {
    int status;
    std::string out, err;
};

// The program run to its end in the data folder: without a display, or with one and a state folder.
ProgramOutcome runGame(const std::string& arguments, const std::string& scratch,
                       const std::string& stateHome = "") {
    const std::string out = scratch + "/out.txt", err = scratch + "/err.txt";
    const std::string env =
        stateHome.empty() ? "env -u DISPLAY " : "env XDG_STATE_HOME=" + stateHome + " ";
    const int raw =
        std::system(("cd " KESTRION_DATA_DIR " && " + env + "timeout 60 " +
                     std::string(KESTRION_BINARY) + " " + arguments + " >" + out + " 2>" + err)
                        .c_str());
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read(out), read(err)};
}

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
    press("Escape");
    ASSERT_TRUE(game->waitForExit(20000));
    const std::vector<std::string> replays = replaysIn(state + "/kestrion/replays");
    ASSERT_EQ(replays.size(), 1u);
    const std::string name = fs::path(replays[0]).filename().string();
    EXPECT_EQ(name.size(), std::string("2026-12-16_11-42-07.kreplay").size()) << name;

    const ProgramOutcome verified = runGame("--verify " + replays[0], scratch);
    EXPECT_EQ(verified.status, 0) << verified.err;
    EXPECT_NE(verified.out.find(" frames, "), std::string::npos) << verified.out;

    // Watched in the window: the same last line, and nothing recorded.
    const ProgramOutcome watched =
        runGame("--mute -geometry 400x400+240+40 --replay " + replays[0], scratch, state);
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

    const ProgramOutcome verified = runGame("--verify " + file, scratch);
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

} // namespace
