#include "hud/ScorePanel.h"
#include "objects/PlayerShip.h"
#include "scores/ScoreTable.h"
#include "support/LaunchedGameFixture.h"
#include "support/ScratchFolder.h"
#include "support/ScreenShot.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class HighScoreTest : public LaunchedGameFixture {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path.empty());
        LaunchedGameFixture::SetUp();
    }

    ScratchFolder folder{"high"};
    const std::string& state = folder.path; // the scratch state folder
};

// A whole game played by keys alone, recorded and entered into the table; its kept replay, checked
// by the game itself, earns the score the table lists.
TEST_F(HighScoreTest, AFinishedGameIsListedAndItsKeptReplayVerifiesToItsScore) {
    GameLauncher::keepScores(ScoreTable::folderFor(state.c_str(), nullptr));
    GameLauncher::startRecording("", state + "/replays");
    // Left alone, the ship falls into the sun and 's' brings it back to fall again, while the enemy
    // ships crash and are shot at: the game ends, won or lost.
    for (int frame = 0; frame < 60 * 60 * 5 && !GameLauncher::score()->score().over(); ++frame) {
        if (frame % 60 == 0)
            game->keys['s'] = 1;
        if (frame % 90 == 0)
            game->keys[' '] = 1;
        game->simulate(GlutWindow::seconds(frame % 3 == 0 ? 17 : 16));
    }
    const ScorePanel* panel = GameLauncher::score();
    ASSERT_TRUE(panel->score().over());
    EXPECT_EQ(panel->place(), 1);
    for (int frame = 0; frame < 30;
         ++frame) // the game goes on after its end, and so does its replay
        game->simulate(GlutWindow::seconds(16));
    GameLauncher::stopRecording();

    const std::vector<ScoreEntry> entries =
        ScoreTable(ScoreTable::folderFor(state.c_str(), nullptr)).read(stderr);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].score, panel->score().score());
    EXPECT_EQ(entries[0].milliseconds, panel->score().milliseconds());
    ASSERT_TRUE(fs::exists(entries[0].replay)) << entries[0].replay;

    const std::string verified =
        output("sh -c 'cd " KESTRION_DATA_DIR " && exec " KESTRION_BINARY " --verify " +
                   entries[0].replay + "'",
               120);
    char expected[128];
    std::snprintf(expected, sizeof expected,
                  "; score %d, %d shot down, %d lives left, %llu.%03u s, %s\n", entries[0].score,
                  entries[0].shotDown, entries[0].lives,
                  static_cast<unsigned long long>(entries[0].milliseconds / 1000),
                  static_cast<unsigned>(entries[0].milliseconds % 1000),
                  panel->score().won() ? "won" : "lost");
    EXPECT_NE(verified.find(expected), std::string::npos) << verified << "\nexpected " << expected;

    const std::string listed =
        output("env XDG_STATE_HOME=" + state + " " KESTRION_BINARY " --scores");
    EXPECT_NE(listed.find("    1  " +
                          std::string(5 - std::to_string(entries[0].score).size(), ' ') +
                          std::to_string(entries[0].score)),
              std::string::npos)
        << listed;
    EXPECT_NE(listed.find(entries[0].replay), std::string::npos) << listed;
}

// A game left before its end enters nothing: not by shooting ships down, not by the new-game key
// (which waits for the end), not by the game being closed.
TEST_F(HighScoreTest, AGameThatDidNotEndIsNotEntered) {
    const std::string folder = ScoreTable::folderFor(state.c_str(), nullptr);
    GameLauncher::keepScores(folder);
    GameLauncher::startRecording("", state + "/replays");
    // Three lives lost to the sun while firing, then the game is closed.
    int frame = 0;
    for (; frame < 60 * 60 * 5 && game->player->lives > 2; ++frame) {
        if (frame % 60 == 0)
            game->keys['s'] = 1;
        if (frame % 30 == 0)
            game->keys[' '] = 1;
        game->simulate(GlutWindow::seconds(16));
    }
    ASSERT_EQ(game->player->lives, 2) << "after " << frame << " frames";
    ASSERT_FALSE(GameLauncher::score()->score().over());
    const ScorePanel* panel = GameLauncher::score();
    GameLauncher::newGameWhenOver();
    EXPECT_EQ(GameLauncher::score(), panel) << "no new game before the end";
    EXPECT_EQ(GameLauncher::score()->place(), 0);
    GameLauncher::stop();
    EXPECT_FALSE(fs::exists(folder + "/" + ScoreTable::fileName));
    EXPECT_TRUE(ScoreTable(folder).read(stderr).empty());
    launcher.start(); // for TearDown's stop
}

} // namespace
