// kestrion-scores started on a database whose games were scored under the old score rule: it works
// them out again from their stored replays before it listens, on SQLite and on PostgreSQL.
#include "server/PostgresConnection.h"
#include "server/SqliteConnection.h"
#include "server/support/DatabaseServerTest.h"
#include "server/support/ReplayFiles.h"
#include "server/support/ServerProcess.h"
#include "server/support/TestDatabase.h"

#include "scores/ScoreKeeper.h"
#include "support/WaitedGame.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

using nlohmann::json;

namespace {

class RuleRescoreTest : public DatabaseServerTest {
protected:
    std::unique_ptr<ServerProcess> start() {
        return DatabaseServerTest::start({"--rate", "0", "--workers", "2"});
    }

    static void stop(ServerProcess& server) {
        server.signal(SIGTERM);
        const int status = server.wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << server.errors();
    }

    std::unique_ptr<SqlConnection> connect() const {
        if (GetParam() == TestDatabase::sqlite)
            return std::make_unique<SqliteConnection>(database.substr(7));
        return std::make_unique<PostgresConnection>(database);
    }
};

// Under the old rule the waited game had its lives' bonus and the crash its 250; a game whose
// replay no longer plays (another simulation's, say) was scored then too. At the next start the
// waited game falls to 0 and last, the crash is confirmed under the new rule, and the one that
// does not verify keeps its old score and rule, to be tried again at each start.
TEST_P(RuleRescoreTest, StoredGamesOfAnOlderRuleAreWorkedOutAgainAtStart) {
    ASSERT_EQ(chdir(KESTRION_DATA_DIR), 0);
    const std::string waitedFile = ReplayFiles::scratch("waited.kreplay");
    const ScoreKeeper waited = WaitedGame::record(waitedFile);
    ASSERT_TRUE(waited.won() && waited.shotDown() == 0);
    const int oldWaitedScore = ScoreKeeper::pointsPerLife * waited.livesLeft();

    {
        auto server = start();
        for (const auto& [name, bytes] :
             {std::pair<std::string, std::string>{"Crash", ReplayFiles::golden("crash")},
              {"Waited", ReplayFiles::read(waitedFile)}}) {
            const auto posted = server->client().Post(("/v1/games?name=" + name).c_str(), bytes,
                                                      "application/octet-stream");
            ASSERT_TRUE(posted);
            ASSERT_EQ(posted->status, 201) << posted->body;
        }
        stop(*server);
    }
    {
        // As a server of the old rule left them.
        auto connection = connect();
        connection->query("UPDATE games SET rule = 1");
        connection->query("UPDATE games SET score = $1 WHERE name = 'Waited'", {oldWaitedScore});
        connection->query("INSERT INTO games (name, score, shot_down, milliseconds, lives, frames, "
                          "submitted, digest, replay, rule) VALUES ('Gone', 120, 1, 30000, 0, "
                          "1800, 1797000000, 'no digest', $1, 1)",
                          {SqlConnection::Value("not a replay", SqlConnection::Value::blob)});
    }

    auto server = start();
    const std::string said = server->errors();
    EXPECT_NE(said.find("the score rule is now 2: worked out 2 of the 3 games scored under an "
                        "older rule again from their replays; 1 keeps its old score: its replay "
                        "does not verify again (game 3: "),
              std::string::npos)
        << said;
    // Beside it, the one line of the games signed at start: the stored bytes that are no replay.
    EXPECT_NE(said.find("entry 3 is no longer a readable replay"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;

    const auto listed = server->client().Get("/v1/scores");
    ASSERT_TRUE(listed);
    const json scores = json::parse(listed->body).at("scores");
    const struct {
        const char* name;
        int score;
    } expected[] = {{"Crash", 250}, {"Gone", 120}, {"Waited", 0}};
    ASSERT_EQ(scores.size(), std::size(expected)) << listed->body;
    for (size_t i = 0; i < scores.size(); ++i) {
        EXPECT_EQ(scores[i].at("name"), expected[i].name) << listed->body;
        EXPECT_EQ(scores[i].at("score"), expected[i].score) << listed->body;
    }
    EXPECT_EQ(scores[2].at("lives"), waited.livesLeft());
    const auto rules = connect()->query("SELECT name, rule FROM games ORDER BY id", {});
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0], (SqlConnection::Row{"Crash", std::to_string(ScoreKeeper::ruleVersion)}));
    EXPECT_EQ(rules[1], (SqlConnection::Row{"Waited", std::to_string(ScoreKeeper::ruleVersion)}));
    EXPECT_EQ(rules[2], (SqlConnection::Row{"Gone", "1"}));
    stop(*server);

    // The next start plays only the one that did not verify.
    auto again = start();
    EXPECT_NE(again->errors().find("worked out 0 of the 1 games"), std::string::npos)
        << again->errors();
    stop(*again);
}

INSTANTIATE_TEST_SUITE_P(Databases, RuleRescoreTest,
                         testing::Values(TestDatabase::sqlite, TestDatabase::postgresql),
                         [](const testing::TestParamInfo<TestDatabase::Backend>& info) {
                             return std::string(TestDatabase::name(info.param));
                         });

} // namespace
