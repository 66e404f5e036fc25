// A score table made under the old score rule, worked out again from its kept replays when the
// game starts under the new one: the golden replays and a game won without a shot, recorded here.
#include "app/ReplayPlayer.h"
#include "scores/ScoreTable.h"
#include "support/WaitedGame.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class ScoreRuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(chdir(KESTRION_DATA_DIR), 0);
        char pattern[] = "/tmp/kestrion-rule-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        fs::create_directories(folder + "/kept");
    }
    void TearDown() override { fs::remove_all(folder); }

    // A golden replay copied into the kept folder, as a table keeps its games' replays.
    std::string keepGolden(const std::string& name) const {
        const std::string kept = folder + "/kept/" + name + ".kreplay";
        fs::copy_file(std::string(KESTRION_SOURCE_DIR) + "/tests/golden/" + name + ".kreplay",
                      kept);
        return kept;
    }

    // What rescore says on its error stream, and what it returns.
    int rescore(std::string* said) const {
        char* text = nullptr;
        size_t size = 0;
        std::FILE* out = open_memstream(&text, &size);
        const int rescored = ScoreTable(folder).rescore(ReplayPlayer::rescore, out);
        std::fclose(out);
        *said = std::string(text, size);
        std::free(text);
        return rescored;
    }

    std::string folder;
};

// The old rule gave every win its lives' bonus. Worked out again, the waited game falls from
// second to last; the games whose replays are gone, missing or end too soon keep their scores
// and say so; nothing is dropped; and once done, nothing is done again.
TEST_F(ScoreRuleTest, AnOldRulesTableIsWorkedOutAgainFromItsReplays) {
    const std::string waited = folder + "/kept/waited.kreplay";
    const ScoreKeeper waitedGame = WaitedGame::record(waited);
    ASSERT_TRUE(waitedGame.won()) << "the enemy ships must all be lost without a shot";
    ASSERT_EQ(waitedGame.shotDown(), 0);
    EXPECT_EQ(waitedGame.score(), 0) << "no lives' bonus without a ship shot down";
    const int oldWaitedScore = ScoreKeeper::pointsPerLife * waitedGame.livesLeft();
    ASSERT_GT(oldWaitedScore, 120) << "under the old rule it ranked second, after the crash";

    // As a game of the old rule wrote it: no rule anywhere.
    auto row = [](int score, int shotDown, std::uint64_t ms, int lives, const std::string& replay) {
        return json{{"score", score}, {"shot_down", shotDown}, {"milliseconds", ms},
                    {"lives", lives}, {"date", 1797000000},    {"replay", replay}};
    };
    const std::string gone = folder + "/kept/gone.kreplay";
    const json old = {
        {"version", 1},
        {"scores",
         {row(oldWaitedScore, 0, waitedGame.milliseconds(), waitedGame.livesLeft(), waited),
          row(250, 2, 54706, 1, keepGolden("crash")), row(120, 1, 30000, 0, gone),
          row(100, 1, 20196, 4, keepGolden("hunt")), row(90, 0, 10000, 0, "")}}};
    std::ofstream(folder + "/" + ScoreTable::fileName) << old.dump(2);

    std::string said;
    EXPECT_EQ(rescore(&said), 2);
    EXPECT_NE(said.find("the score rule is now 2 (it was 1): worked out 2 of the 5 games"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("3 kept their old scores"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    const std::vector<ScoreEntry> entries = ScoreTable(folder).read(stderr);
    const struct {
        int score, shotDown, rule;
        std::string replay;
    } expected[] = {
        {250, 2, 2, folder + "/kept/crash.kreplay"}, // the same under either rule
        {120, 1, 1, gone},                           // no replay to play
        {100, 1, 1, folder + "/kept/hunt.kreplay"},  // its replay ends before its game
        {90, 0, 1, ""},                              // none was kept
        {0, 0, 2, waited},                           // won without a shot
    };
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE("place " + std::to_string(i + 1));
        EXPECT_EQ(entries[i].score, expected[i].score);
        EXPECT_EQ(entries[i].shotDown, expected[i].shotDown);
        EXPECT_EQ(entries[i].rule, expected[i].rule);
        EXPECT_EQ(entries[i].replay, expected[i].replay);
    }
    EXPECT_EQ(entries[0].milliseconds, 54706u);
    EXPECT_EQ(entries[0].lives, 1);
    EXPECT_EQ(entries[4].milliseconds, waitedGame.milliseconds());
    EXPECT_EQ(entries[4].lives, waitedGame.livesLeft());

    // The table now names the new rule, and only the entries that kept an older one name theirs.
    std::ifstream in(folder + "/" + ScoreTable::fileName);
    const json now = json::parse(in);
    EXPECT_EQ(now.at("rule"), 2);
    EXPECT_EQ(now.at("version"), 1) << "old games still read it";
    for (const json& entry : now.at("scores"))
        EXPECT_EQ(entry.contains("rule"), entry.at("score") != 250 && entry.at("score") != 0)
            << entry.dump();
    const std::string listed = ScoreTable::format(entries);
    EXPECT_NE(listed.find("    2    120* "), std::string::npos) << listed;
    EXPECT_NE(listed.find("    1    250  "), std::string::npos) << listed;
    EXPECT_NE(listed.find("* scored under an older score rule"), std::string::npos) << listed;

    // Done once: the next start plays nothing and says nothing.
    const auto written = fs::last_write_time(folder + "/" + ScoreTable::fileName);
    EXPECT_EQ(rescore(&said), 0);
    EXPECT_EQ(said, "");
    EXPECT_EQ(fs::last_write_time(folder + "/" + ScoreTable::fileName), written);

    // A game entered now ranks among them and the old entries keep their marks.
    ScoreEntry fresh;
    fresh.score = 110;
    fresh.milliseconds = 1000;
    EXPECT_EQ(ScoreTable(folder).enter(fresh, stderr), 3);
    const std::vector<ScoreEntry> after = ScoreTable(folder).read(stderr);
    ASSERT_EQ(after.size(), 6u);
    EXPECT_EQ(after[1].rule, 1);
    EXPECT_EQ(after[2].rule, ScoreKeeper::ruleVersion);
}

} // namespace
