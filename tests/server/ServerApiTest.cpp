// The score server's API over real HTTP, against a real kestrion-scores on SQLite and on a real
// PostgreSQL: every answer a submission can get, the table, the replays, the start token's rule,
// and entries that outlive a killed server.
#include "server/PostgresConnection.h"
#include "server/SqliteConnection.h"
#include "server/support/DatabaseServerTest.h"
#include "server/support/ReplayFiles.h"
#include "server/support/ReplayMaker.h"
#include "server/support/ServerProcess.h"
#include "server/support/TestDatabase.h"

#include "core/Simulation.h"
#include "server/Digest.h"
#include "server/GameSignature.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <regex>

using nlohmann::json;

namespace {

// Games that ended: the golden one that was won, and two of the random player's (the other golden
// games were quit before their end, which the server does not rank).
const char* const goldenNames[] = {"crash", "first", "second"};

std::string game(const std::string& name) {
    if (name == "first")
        return ReplayFiles::ended(1);
    if (name == "second")
        return ReplayFiles::ended(2);
    return ReplayFiles::golden(name);
}

class ServerApiTest : public DatabaseServerTest {
protected:
    static httplib::Result submit(const ServerProcess& server, const std::string& replay,
                                  const std::string& name, const std::string& token = "") {
        httplib::Params query = {{"name", name}};
        if (!token.empty())
            query.emplace("token", token);
        return server.client().Post(httplib::append_query_params("/v1/games", query).c_str(),
                                    replay, "application/octet-stream");
    }

    std::unique_ptr<SqlConnection> connect() {
        if (GetParam() == TestDatabase::sqlite)
            return std::make_unique<SqliteConnection>(database.substr(7));
        return std::make_unique<PostgresConnection>(database);
    }

    // The secret start tokens are signed with, as the database keeps it.
    std::string secret() {
        return connect()->query("SELECT secret FROM server_secret WHERE id = 1", {}).at(0).at(0);
    }
};

json body(const httplib::Result& result) {
    return json::parse(result->body);
}

// Games played to their end (the won golden replay and two lost or won by the random player),
// submitted as a player would, score as kestrion --verify scores them, and the table lists them in
// order; the golden games that were quit before their end are refused, saying so.
TEST_P(ServerApiTest, GoldenReplaysRankWithTheScoresVerifyPrints) {
    auto server = start({"--rate", "0"});
    std::map<std::string, std::int64_t> ids;
    for (const char* name : goldenNames) {
        const std::string replay = game(name);
        ASSERT_FALSE(replay.empty()) << name;
        const ReplayFiles::Score expected = ReplayFiles::verified(replay);
        ASSERT_GE(expected.score, 0) << name << ": kestrion --verify printed no score";
        const auto result = submit(*server, replay, name);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 201) << name << ": " << result->body;
        const json answer = body(result);
        EXPECT_EQ(answer.at("score"), expected.score) << name;
        EXPECT_EQ(answer.at("shot_down"), expected.shotDown) << name;
        EXPECT_EQ(answer.at("lives"), expected.lives) << name;
        EXPECT_NEAR(answer.at("seconds").get<double>(), expected.seconds, 0.0005) << name;
        EXPECT_GE(answer.at("place").get<int>(), 1);
        ids[name] = answer.at("id");
    }
    for (const char* quit : {"drift", "hunt"}) {
        const auto refused = submit(*server, ReplayFiles::golden(quit), quit);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 422) << quit << ": " << refused->body;
        EXPECT_NE(refused->body.find("neither won nor lost"), std::string::npos) << refused->body;
    }

    const auto listed = server->client().Get("/v1/scores");
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->status, 200);
    const json scores = body(listed).at("scores");
    ASSERT_EQ(scores.size(), 3u);
    for (size_t i = 0; i < scores.size(); ++i) {
        EXPECT_EQ(scores[i].at("place"), i + 1);
        EXPECT_EQ(scores[i].at("id"), ids[scores[i].at("name").get<std::string>()]);
        EXPECT_TRUE(scores[i].contains("submitted"));
        if (i == 0)
            continue;
        // Best first: more points, then the shorter time.
        const json& above = scores[i - 1];
        const json& below = scores[i];
        EXPECT_TRUE(
            above.at("score") > below.at("score") ||
            (above.at("score") == below.at("score") && above.at("seconds") <= below.at("seconds")))
            << above.dump() << " above " << below.dump();
    }

    // Each entry's replay comes back byte for byte, for anyone to verify.
    for (const char* name : goldenNames) {
        const auto replay =
            server->client().Get(("/v1/games/" + std::to_string(ids[name]) + "/replay").c_str());
        ASSERT_TRUE(replay);
        EXPECT_EQ(replay->status, 200);
        EXPECT_EQ(replay->body, game(name)) << name;
    }
    const auto page = server->client().Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<td>crash</td>"), std::string::npos) << page->body;
    EXPECT_NE(page->body.find("/v1/games/" + std::to_string(ids["second"]) + "/replay"),
              std::string::npos);
    // Each request is a line of the log: the three ranked without a reason, the two quit with
    // theirs.
    const std::string log = server->errorLines(5);
    EXPECT_NE(log.find("127.0.0.1 \"POST /v1/games\" 201 "), std::string::npos) << log;
    EXPECT_FALSE(std::regex_search(log, std::regex(R"( 201 [0-9.]+ ms: )"))) << log;
    EXPECT_NE(log.find("422"), std::string::npos) << log;
    EXPECT_NE(log.find("the game was neither won nor lost"), std::string::npos) << log;
}

// A replay that is not one the server can rank is refused with 422 and says why; the game it
// names, if any, is never entered.
TEST_P(ServerApiTest, ReplaysThatDoNotVerifyAreRefusedWithTheirReason) {
    auto server = start({"--rate", "0"});
    const auto same = [](std::uint64_t, std::uint64_t ms) { return ms; };
    const auto header = [](ReplayHeader&) {};
    // The golden replays are of the first format; a copy through the game's reader and writer is
    // of today's, and a copy of that copy is the same bytes.
    const std::string crash = ReplayFiles::rewritten(ReplayFiles::golden("crash"), header, same);
    ASSERT_TRUE(ReplayFiles::rewritten(crash, header, same) == crash);

    // Frame 100 takes 20 ms instead of its 16 or 17: one byte of the file, and the state differs
    // from the recording at the next checkpoint, after frame 120.
    const std::string tampered =
        ReplayFiles::rewritten(crash, header, [](std::uint64_t frame, std::uint64_t ms) {
            return frame == 100 ? 20 : ms;
        });
    ASSERT_EQ(tampered.size(), crash.size());
    int changed = 0;
    for (size_t i = 0; i < crash.size(); ++i)
        changed += crash[i] != tampered[i];
    ASSERT_EQ(changed, 1);
    const std::string otherVersion = ReplayFiles::rewritten(
        crash, [](ReplayHeader& h) { h.simulationVersion = Simulation::version + 7; }, same);

    const struct {
        const char* name;
        std::string bytes;
        std::string why; // a piece of the error
        int frame;       // the frame named, or -1
    } cases[] = {
        {"a byte changed in a frame", tampered, "the state after frame 120 differs", 120},
        {"junk", std::string(5000, 'x'), "is not a Kestrion replay", -1},
        {"empty", "", "is empty", -1},
        {"cut short", crash.substr(0, crash.size() / 2), "is cut short", -1},
        {"another simulation", otherVersion,
         "simulation version " + std::to_string(Simulation::version + 7), -1},
    };
    for (const auto& c : cases) {
        const auto result = submit(*server, c.bytes, "tester");
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(result->status, 422) << c.name << ": " << result->body;
        const json answer = body(result);
        EXPECT_NE(answer.at("error").get<std::string>().find(c.why), std::string::npos)
            << c.name << ": " << answer.dump();
        if (c.frame >= 0)
            EXPECT_EQ(answer.at("frame"), c.frame) << c.name;
        else
            EXPECT_FALSE(answer.contains("frame")) << c.name;
    }
    const auto listed = server->client().Get("/v1/scores");
    ASSERT_TRUE(listed);
    EXPECT_TRUE(body(listed).at("scores").empty());
    // Each request is one line of the log, a refusal with its reason.
    const std::string log = server->errorLines(6);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 6) << log;
    EXPECT_NE(log.find("\"POST /v1/games\" 422 "), std::string::npos) << log;
    EXPECT_NE(log.find(": the state after frame 120 differs"), std::string::npos) << log;
}

// A million one-byte frames and a file of many megabytes cost the server little: the first is
// refused where its first checkpoint is missing, the second before it is read.
TEST_P(ServerApiTest, HostileFilesGetTheirFourHundreds) {
    auto server = start({"--rate", "0", "--workers", "1"});
    const std::string crash = ReplayFiles::golden("crash");
    // The header of a real replay, then a million frames of 16 ms (one byte each, 0x40).
    ReplayHeader header;
    ReplayFiles::rewritten(
        crash, [&header](ReplayHeader& h) { header = h; },
        [](std::uint64_t, std::uint64_t ms) { return ms; });
    const std::string million = header.encode() + std::string(1000000, '\x40');
    const auto refused = submit(*server, million, "flood");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 422) << refused->body;

    const std::string threeMegabytes(3 * 1024 * 1024, '\x40');
    const auto tooLarge = submit(*server, threeMegabytes, "flood");
    ASSERT_TRUE(tooLarge);
    EXPECT_EQ(tooLarge->status, 413);
    EXPECT_NE(body(tooLarge).at("error").get<std::string>().find("2097152"), std::string::npos);

    // The server still answers as before.
    const auto accepted = submit(*server, game("first"), "after");
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->status, 201) << accepted->body;
}

// The same bytes twice: the second answer names the first entry.
TEST_P(ServerApiTest, TheSameBytesTwiceAreAConflict) {
    auto server = start({"--rate", "0"});
    const std::string drift = game("first");
    const auto first = submit(*server, drift, "first");
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 201) << first->body;
    const auto again = submit(*server, drift, "second");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 409);
    EXPECT_EQ(body(again).at("id"), body(first).at("id"));
    EXPECT_EQ(body(server->client().Get("/v1/scores")).at("scores").size(), 1u);
}

// A name is 1 to 24 printable characters of UTF-8; the name is checked before the replay.
TEST_P(ServerApiTest, NamesAreCheckedFirst) {
    auto server = start({"--rate", "0"});
    const std::string junk = "not a replay";
    const struct {
        const char* name;
        std::string given;
        int status;
    } cases[] = {
        {"empty", "", 400},
        {"25 characters", std::string(25, 'a'), 400},
        {"24 characters", std::string(24, 'a'), 422},
        {"24 characters of two bytes",
         [] {
             std::string s;
             for (int i = 0; i < 24; ++i)
                 s += "\xc3\xa9";
             return s;
         }(),
         422},
        {"letters, space, emoji", "Zo\xc3\xab \xf0\x9f\x9a\x80", 422},
        {"a newline", "ab\ncd", 400},
        {"a tab", "ab\tcd", 400},
        {"a NUL", std::string("ab\0cd", 5), 400},
        {"invalid UTF-8", "ab\xff", 400},
        {"an overlong slash", "a\xc0\xaf", 400},
        {"a right-to-left override",
         "a\xe2\x80\xae"
         "b",
         400},
        {"DEL", "a\x7f", 400},
        {"a Hangul filler", "\xe3\x85\xa4", 400},
        {"a Hangul filler after a letter", "a\xe3\x85\xa4", 400},
        {"a halfwidth Hangul filler", "\xef\xbe\xa0", 400},
        {"the blank braille pattern", "\xe2\xa0\x80", 400},
        {"three spaces", "   ", 400},
        {"a space first", " Ada", 400},
        {"two spaces inside", "A  da", 400},
        {"an ideographic space",
         "a\xe3\x80\x80"
         "b",
         400},
        {"a combining mark alone", "\xcc\x81", 400},
        {"a combining mark after a space", "a \xcc\x81", 400},
        {"a zero-width joiner",
         "a\xe2\x80\x8d"
         "b",
         400},
        {"a variation selector", "a\xef\xb8\x8f", 400},
        {"punctuation alone", "!?-", 400},
        {"a mark on a letter", "e\xcc\x81", 422},
        {"a space inside", "Ada Lovelace", 422},
        {"25 letters that compose into 24", std::string(23, 'a') + "e\xcc\x81", 422},
    };
    for (const auto& c : cases) {
        const auto result = submit(*server, junk, c.given);
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(result->status, c.status) << c.name << ": " << result->body;
        EXPECT_TRUE(body(result).contains("error")) << c.name;
    }
    const auto nameless = server->client().Post("/v1/games", junk, "application/octet-stream");
    ASSERT_TRUE(nameless);
    EXPECT_EQ(nameless->status, 400);
}

// More submissions from one address than the rate allows get 429 with the time to wait.
TEST_P(ServerApiTest, SubmittingFasterThanTheRateIsRefused) {
    auto server = start({"--rate", "2"});
    const auto first = submit(*server, "junk", "a");
    const auto second = submit(*server, "junk", "a");
    const auto third = submit(*server, game("first"), "a");
    ASSERT_TRUE(first && second && third);
    // Two in a minute are taken, but a minute may turn between them: then the third is taken too.
    if (third->status != 429) {
        const auto fourth = submit(*server, "junk", "a");
        const auto fifth = submit(*server, "junk", "a");
        ASSERT_TRUE(fourth && fifth);
        EXPECT_EQ(fifth->status, 429) << "five submissions in a minute at most once turned";
        return;
    }
    EXPECT_EQ(first->status, 422);
    EXPECT_EQ(second->status, 422);
    EXPECT_TRUE(third->has_header("Retry-After"));
    const int wait = std::stoi(third->get_header_value("Retry-After"));
    EXPECT_GE(wait, 1);
    EXPECT_LE(wait, 60);
}

// The list's limit: 10 by default, 1 to 100.
TEST_P(ServerApiTest, TheListTakesALimitOfOneToAHundred) {
    auto server = start({"--rate", "0"});
    for (const char* name : goldenNames)
        ASSERT_EQ(submit(*server, game(name), name)->status, 201);
    const struct {
        const char* query;
        int status;
        size_t entries;
    } cases[] = {
        {"", 200, 3},           {"?limit=1", 200, 1},  {"?limit=100", 200, 3}, {"?limit=0", 400, 0},
        {"?limit=101", 400, 0}, {"?limit=-1", 400, 0}, {"?limit=ten", 400, 0}, {"?limit=", 400, 0},
    };
    for (const auto& c : cases) {
        const auto result = server->client().Get((std::string("/v1/scores") + c.query).c_str());
        ASSERT_TRUE(result) << c.query;
        EXPECT_EQ(result->status, c.status) << c.query;
        if (c.status == 200)
            EXPECT_EQ(body(result).at("scores").size(), c.entries) << c.query;
        else
            EXPECT_TRUE(body(result).contains("error")) << c.query;
    }
    for (const char* missing : {"/v1/games/999/replay", "/v1/games/abc/replay", "/v2/nothing"}) {
        const auto result = server->client().Get(missing);
        ASSERT_TRUE(result) << missing;
        EXPECT_EQ(result->status, 404) << missing;
        EXPECT_TRUE(body(result).contains("error")) << missing;
    }
}

// A submission with a start token must arrive no sooner after the token than its replay's play
// time; a token the server did not sign is refused.
TEST_P(ServerApiTest, ReplaysArrivingSoonerThanTheyCouldBePlayedAreRefused) {
    auto server = start({"--rate", "0"});
    const auto started = server->client().Get("/v1/start");
    ASSERT_TRUE(started);
    ASSERT_EQ(started->status, 200);
    const json token = body(started);
    const std::string fresh = token.at("token");
    const std::int64_t issued = token.at("time");
    // The crash replay is over a minute of play: it cannot have been played since the token.
    const std::string played = ReplayFiles::verified(ReplayFiles::golden("crash")).recordedSeconds;
    ASSERT_GT(std::stod(played), 60.0);
    const auto soon = submit(*server, ReplayFiles::golden("crash"), "hasty", fresh);
    ASSERT_TRUE(soon);
    EXPECT_EQ(soon->status, 422) << soon->body;
    EXPECT_NE(
        body(soon).at("error").get<std::string>().find("sooner than its " + played + " s of play"),
        std::string::npos)
        << soon->body;

    // A token of the same form, issued by this server long enough before, lets it in.
    const std::string text = "1." + std::to_string(issued - 100000);
    const std::string early = text + "." + Digest::hmacSha256(secret(), text);
    const auto patient = submit(*server, ReplayFiles::golden("crash"), "patient", early);
    ASSERT_TRUE(patient);
    EXPECT_EQ(patient->status, 201) << patient->body;

    for (const std::string& forged :
         {text + "." + std::string(64, '0'), std::string("1.123"), std::string("."),
          "1." + std::to_string(issued - 100000) + "0." + early.substr(early.rfind('.') + 1)}) {
        const auto refused = submit(*server, ReplayFiles::golden("hunt"), "forger", forged);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 400) << forged;
    }
}

// An entry answered 201 is on the disk: a server killed with SIGKILL right after answering keeps
// it, and a new server on the same database lists it.
TEST_P(ServerApiTest, AnEntryAnsweredSurvivesAKill) {
    const std::string replay = game("first");
    std::int64_t id = 0;
    {
        auto server = start({"--rate", "0"});
        const auto result = submit(*server, replay, "survivor");
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 201);
        server->signal(SIGKILL);
        const int status = server->wait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        id = body(result).at("id");
    }
    auto again = start({"--rate", "0"});
    const json scores = body(again->client().Get("/v1/scores")).at("scores");
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0].at("id"), id);
    EXPECT_EQ(scores[0].at("name"), "survivor");
    EXPECT_EQ(again->client().Get(("/v1/games/" + std::to_string(id) + "/replay").c_str())->body,
              replay);
}

// SIGTERM lets a submission being verified finish and be answered, then the server ends.
TEST_P(ServerApiTest, SigtermFinishesTheRequestsInFlight) {
    auto server = start({"--rate", "0"});
    const std::string replay = ReplayFiles::golden("crash");
    auto answer = std::async(std::launch::async, [&] { return submit(*server, replay, "late"); });
    // Sent while its verifier runs; should the verifier have finished first, the request is
    // still in flight or answered, and the rule holds all the same.
    while (!server->verifying() &&
           answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
    }
    server->signal(SIGTERM);
    const auto result = answer.get();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 201) << result->body;
    const int status = server->wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    auto again = start({"--rate", "0"});
    EXPECT_EQ(body(again->client().Get("/v1/scores")).at("scores").size(), 1u);
}

// Several clients at once, with two verifiers: every submission gets its own right answer.
TEST_P(ServerApiTest, ConcurrentSubmissionsAreEachAnsweredRightly) {
    auto server = start({"--rate", "0", "--workers", "2"});
    std::vector<std::future<httplib::Result>> answers;
    const std::vector<std::string> replays = {ReplayFiles::golden("crash"), game("first"),
                                              game("second"), "junk", game("first")};
    for (size_t i = 0; i < replays.size(); ++i)
        answers.push_back(std::async(std::launch::async, [&, i] {
            return submit(*server, replays[i], "client" + std::to_string(i));
        }));
    std::map<int, int> statuses;
    for (auto& answer : answers) {
        const auto result = answer.get();
        ASSERT_TRUE(result);
        ++statuses[result->status];
    }
    // The two submissions of the first game race: one is entered, the other is told of it.
    EXPECT_EQ(statuses[201], 3);
    EXPECT_EQ(statuses[409], 1);
    EXPECT_EQ(statuses[422], 1);
    EXPECT_EQ(body(server->client().Get("/v1/scores")).at("scores").size(), 3u);
}

// Two servers on one database keep no state of their own: a token of one is good at the other, the
// same bytes are entered once, and the rate is counted for both.
TEST_P(ServerApiTest, SeveralServersShareOneDatabase) {
    auto first = start({"--rate", "3"});
    auto second = start({"--rate", "3"});
    const auto started = first->client().Get("/v1/start");
    ASSERT_TRUE(started);
    const std::string token = body(started).at("token");
    const std::string hunt = game("first");
    // It is well over 2 s of play: the token is refused for arriving too soon, by the server that
    // did not issue it, which shows the secret is shared (a forged token would be a 400).
    const auto soon = submit(*second, hunt, "b", token);
    ASSERT_TRUE(soon);
    EXPECT_EQ(soon->status, 422) << soon->body;
    const auto entered = submit(*first, hunt, "a");
    ASSERT_TRUE(entered);
    EXPECT_EQ(entered->status, 201) << entered->body;
    const auto again = submit(*second, hunt, "b");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 409) << again->body;
    EXPECT_EQ(body(again).at("id"), body(entered).at("id"));
    // Three submissions went in this minute, through both; a fourth is one too many, unless the
    // minute turned since the first.
    const auto fourth = submit(*first, "junk", "a");
    const auto fifth = submit(*second, "junk", "b");
    ASSERT_TRUE(fourth && fifth);
    EXPECT_TRUE(fourth->status == 429 || fifth->status == 429)
        << fourth->status << " " << fifth->status;
    EXPECT_EQ(body(second->client().Get("/v1/scores")).at("scores").size(), 1u);
}

// The page links each game to its replay and, with a game page, to the browser build playing it;
// --web serves that build under /play/.
TEST_P(ServerApiTest, ThePageLinksEachGameToTheBrowserBuild) {
    const std::string web = ReplayFiles::scratch("web");
    std::filesystem::create_directories(web);
    ReplayFiles::write(web + "/kestrion.html", "<title>the game</title>");
    auto own = start({"--rate", "0", "--web", web});
    ASSERT_EQ(submit(*own, game("first"), "<b>Ada</b>")->status, 201);
    const std::string page = own->client().Get("/")->body;
    EXPECT_NE(page.find("href=\"/play/kestrion.html?replay=%2Fv1%2Fgames%2F1%2Freplay\""),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<td>&lt;b&gt;Ada&lt;/b&gt;</td>"), std::string::npos) << page;
    const auto game = own->client().Get("/play/kestrion.html");
    ASSERT_TRUE(game);
    EXPECT_EQ(game->status, 200);
    EXPECT_EQ(game->body, "<title>the game</title>");

    // A page elsewhere gets the replay's whole address: the server's public one, whatever Host
    // a request names.
    auto elsewhere = start({"--rate", "0", "--game-page", "https://example.org/kestrion.html",
                            "--public-url", "https://scores.example.org/kestrion/"});
    const auto forged = elsewhere->client().Get("/", {{"Host", "evil.example.com"}});
    ASSERT_TRUE(forged);
    EXPECT_NE(forged->body.find("https://example.org/kestrion.html?replay=https%3A%2F%2Fscores."
                                "example.org%2Fkestrion%2Fv1%2Fgames%2F1%2Freplay"),
              std::string::npos)
        << forged->body;
    EXPECT_EQ(forged->body.find("evil"), std::string::npos) << forged->body;
}

// A copy of a ranked game in other bytes is refused naming the entry it copies: its header changed,
// frames added or taken away after its end, its frame times nudged, a few key presses added, moved
// or taken away, each played again through the game into a replay that verifies. A number written
// longer than it needs makes the file damaged. Games played apart are all ranked.
TEST_P(ServerApiTest, CopiesOfARankedGameAreRefusedNamingIt) {
    auto server = start({"--rate", "0"});
    const std::string original = game("first");
    ASSERT_FALSE(original.empty());
    const auto ranked = submit(*server, original, "Ada");
    ASSERT_TRUE(ranked);
    ASSERT_EQ(ranked->status, 201) << ranked->body;
    const std::int64_t id = body(ranked).at("id");

    std::vector<ReplayMaker::Frame> frames;
    std::uint32_t randomState = 0;
    ASSERT_TRUE(ReplayMaker::inputsOf(original, &frames, &randomState));
    ASSERT_GT(frames.size(), 600u);
    const auto replayed = [&](const std::vector<ReplayMaker::Frame>& changed) {
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(KESTRION_DATA_DIR);
        const std::string bytes =
            ReplayMaker::played(changed, randomState, ReplayFiles::scratch("copy.kreplay"));
        std::filesystem::current_path(here);
        return bytes;
    };
    // Toggles key on frame at (and keeps each frame's keys in order, once each).
    const auto toggle = [](std::vector<ReplayMaker::Frame>& f, size_t at, unsigned char key) {
        auto& keys = f.at(at).keys;
        const auto place = std::lower_bound(keys.begin(), keys.end(), key);
        if (place != keys.end() && *place == key)
            keys.erase(place);
        else
            keys.insert(place, key);
    };
    // The frames that change a key, for presses to move or take away.
    std::vector<size_t> pressed;
    for (size_t i = 0; i < frames.size(); ++i)
        if (!frames[i].keys.empty())
            pressed.push_back(i);
    ASSERT_GT(pressed.size(), 40u);

    std::vector<std::pair<std::string, std::string>> copies;
    copies.emplace_back("its header changed",
                        ReplayFiles::rewritten(
                            original,
                            [](ReplayHeader& h) {
                                h.startTime += 86400;
                                h.gameVersion = "9.9.9";
                            },
                            [](std::uint64_t, std::uint64_t ms) { return ms; }));
    {
        auto longer = frames;
        for (int i = 0; i < 600; ++i)
            longer.push_back(
                {16, i % 50 == 0 ? std::vector<unsigned char>{'q'} : std::vector<unsigned char>{}});
        copies.emplace_back("ten seconds more after its end", replayed(longer));
        auto shorter = frames;
        shorter.resize(shorter.size() - 30);
        copies.emplace_back("half a second less after its end", replayed(shorter));
    }
    {
        auto nudged = frames;
        for (size_t i = 0; i < nudged.size(); i += 7)
            nudged[i].milliseconds += nudged[i].milliseconds > 16 ? -1 : 1;
        copies.emplace_back("frame times nudged", replayed(nudged));
    }
    {
        auto more = frames;
        for (size_t k = 1; k <= 3; ++k)
            toggle(more, pressed[pressed.size() * k / 5] + 1, 'a');
        copies.emplace_back("three key changes added", replayed(more));
        auto fewer = frames;
        for (size_t k = 1; k <= 3; ++k)
            fewer[pressed[pressed.size() * k / 5]].keys.clear();
        copies.emplace_back("three key changes taken away", replayed(fewer));
        auto moved = frames;
        for (size_t k = 1; k <= 3; ++k) {
            const size_t from = pressed[pressed.size() * k / 5];
            if (moved[from + 2].keys.empty())
                std::swap(moved[from].keys, moved[from + 2].keys);
        }
        copies.emplace_back("three key changes moved", replayed(moved));
    }
    for (const auto& copy : copies) {
        ASSERT_FALSE(copy.second.empty()) << copy.first;
        ASSERT_NE(copy.second, original) << copy.first;
        const auto result = submit(*server, copy.second, "Bob");
        ASSERT_TRUE(result) << copy.first;
        EXPECT_EQ(result->status, 409) << copy.first << ": " << result->body;
        if (result->status == 409) {
            EXPECT_EQ(body(result).at("id"), id) << copy.first;
            EXPECT_NE(result->body.find("copy of entry " + std::to_string(id)), std::string::npos)
                << copy.first << ": " << result->body;
        }
    }

    // The first frame's number written in two bytes where one holds it.
    ReplayHeader header;
    ReplayFiles::rewritten(
        original, [&header](ReplayHeader& h) { header = h; },
        [](std::uint64_t, std::uint64_t ms) { return ms; });
    std::string longer = original;
    const size_t first = header.encode().size();
    ASSERT_LT(static_cast<unsigned char>(longer[first]), 0x80);
    longer[first] = static_cast<char>(longer[first] | 0x80);
    longer.insert(first + 1, 1, '\0');
    const auto damaged = submit(*server, longer, "Bob");
    ASSERT_TRUE(damaged);
    EXPECT_EQ(damaged->status, 422) << damaged->body;
    EXPECT_NE(damaged->body.find("written longer than it needs"), std::string::npos)
        << damaged->body;

    // Games played apart are each their own.
    for (const std::string& other : {ReplayFiles::golden("crash"), game("second")}) {
        const auto result = submit(*server, other, "Cy");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 201) << result->body;
    }
    EXPECT_EQ(body(server->client().Get("/v1/scores")).at("scores").size(), 3u);
    // The name is kept composed.
    const auto composed = submit(*server, ReplayFiles::ended(3), "Zoe\xcc\x88");
    ASSERT_TRUE(composed);
    ASSERT_EQ(composed->status, 201) << composed->body;
    EXPECT_NE(server->client().Get("/v1/scores")->body.find("Zo\xc3\xab"), std::string::npos);
}

// Games entered before the server signed games are signed when it starts: a copy of one is found.
TEST_P(ServerApiTest, GamesEnteredBeforeSignaturesAreSignedAtStart) {
    const std::string original = game("first");
    {
        auto server = start({"--rate", "0"});
        ASSERT_EQ(submit(*server, original, "Ada")->status, 201);
    }
    {
        // As an older server left it: no signature, no bands.
        std::unique_ptr<SqlConnection> connection = connect();
        connection->query("UPDATE games SET signature = NULL, game_digest = NULL", {});
        connection->query("DELETE FROM game_bands", {});
    }
    auto server = start({"--rate", "0"});
    const std::string copy = ReplayFiles::rewritten(
        original, [](ReplayHeader& h) { h.startTime += 1; },
        [](std::uint64_t, std::uint64_t ms) { return ms; });
    const auto result = submit(*server, copy, "Bob");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 409) << result->body;
    std::unique_ptr<SqlConnection> connection = connect();
    EXPECT_EQ(connection->query("SELECT COUNT(*) FROM game_bands", {}).at(0).at(0),
              std::to_string(GameSignature::bandCount));
}

// The database's faults: a database file removed or replaced under the server is never written
// into (503 and a log line); PostgreSQL connections dropped by the database are replaced and the
// request that found them tried again; one held up longer than a statement may take is a 503.
TEST_P(ServerApiTest, DatabaseFaultsAre503sAndPassWithThem) {
    auto server = start({"--rate", "0"});
    ASSERT_EQ(submit(*server, game("first"), "Ada")->status, 201);
    if (GetParam() == TestDatabase::sqlite) {
        const std::string path = database.substr(7);
        const std::string other = ReplayFiles::scratch("other.db");
        SqliteConnection(other).query("CREATE TABLE t (x INTEGER)", {});
        size_t lines = 1; // the access log's, one a request: the first game's so far
        for (const char* fault : {"removed", "replaced"}) {
            if (std::string(fault) == "removed") {
                for (const char* end : {"", "-wal", "-shm"})
                    std::filesystem::remove(path + end);
            } else {
                std::filesystem::rename(other, path);
            }
            const auto result = submit(*server, game("second"), "Bob");
            ASSERT_TRUE(result) << fault;
            EXPECT_EQ(result->status, 503) << fault << ": " << result->body;
            EXPECT_NE(server->errorLines(++lines).find(std::string("was ") + fault),
                      std::string::npos)
                << server->errors();
        }
        return;
    }
    // Every connection of the server's dropped, as a restart of the database drops them.
    // postgresql://kestrion@/NAME?host=FOLDER
    const size_t slash = database.find("@/") + 1, query = database.find('?');
    const std::string name = database.substr(slash + 1, query - slash - 1);
    PostgresConnection admin(database.substr(0, slash + 1) + "postgres" + database.substr(query));
    const auto dropAll = [&] {
        admin.query("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = $1",
                    {name});
    };
    dropAll();
    const auto afterDrop = submit(*server, game("second"), "Bob");
    ASSERT_TRUE(afterDrop);
    EXPECT_EQ(afterDrop->status, 201) << afterDrop->body;
    dropAll();
    const auto listed = server->client().Get("/v1/scores");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->status, 200) << listed->body;

    // Away: no connection is taken. Every request is a 503, until it is back.
    admin.query("ALTER DATABASE " + name + " ALLOW_CONNECTIONS false", {});
    dropAll();
    const auto away = server->client().Get("/v1/scores");
    ASSERT_TRUE(away);
    EXPECT_EQ(away->status, 503) << away->body;
    admin.query("ALTER DATABASE " + name + " ALLOW_CONNECTIONS true", {});
    const auto back = server->client().Get("/v1/scores");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->status, 200) << back->body;

    // Held up: a lock the statement waits on past its timeout.
    PostgresConnection holder(database);
    holder.query("BEGIN", {});
    holder.query("LOCK TABLE games IN ACCESS EXCLUSIVE MODE", {});
    const auto held = server->client().Get("/v1/scores");
    holder.query("ROLLBACK", {});
    ASSERT_TRUE(held);
    EXPECT_EQ(held->status, 503) << held->body;
    const auto free = server->client().Get("/v1/scores");
    ASSERT_TRUE(free);
    EXPECT_EQ(free->status, 200) << free->body;
}

// A client that keeps its connection alive sends game after game, and asks for the table, on the
// one connection, which the server keeps open for it.
TEST_P(ServerApiTest, AKeptAliveConnectionTakesRequestAfterRequest) {
    auto server = start({"--rate", "0"});
    httplib::Client client = server->client();
    client.set_keep_alive(true);
    const auto post = [&](const std::string& replay) {
        return client.Post("/v1/games?name=Ada", replay, "application/octet-stream");
    };
    const struct {
        const char* what;
        std::function<httplib::Result()> send;
        int status;
    } steps[] = {
        {"a game", [&] { return post(game("first")); }, 201},
        {"the same game", [&] { return post(game("first")); }, 409},
        {"the table", [&] { return client.Get("/v1/scores"); }, 200},
        {"another game", [&] { return post(game("second")); }, 201},
    };
    for (const auto& step : steps) {
        const auto result = step.send();
        ASSERT_TRUE(result) << step.what << ": " << httplib::to_string(result.error());
        EXPECT_EQ(result->status, step.status) << step.what << ": " << result->body;
        EXPECT_NE(result->get_header_value("Connection"), "close") << step.what;
    }
}

// A PostgreSQL server of the test's own, stopped at once and started again on its data while the
// score server runs: the next submission is taken.
TEST(PostgresRestartTest, TheSubmissionAfterARestartIsTaken) {
    // Under /tmp: PostgreSQL's own user must reach it, and its socket's path must be short.
    const std::string folder = "/tmp/kestrion-restarted-postgres-" + std::to_string(::getpid());
    const std::string script = std::string(KESTRION_SOURCE_DIR) + "/tests/server/postgres.sh ";
    ASSERT_EQ(std::system((script + "start " + folder + " >/dev/null").c_str()), 0);
    std::ifstream statusFile(folder + "/status");
    std::string status;
    std::getline(statusFile, status);
    if (status != "ready") {
        std::system((script + "stop " + folder).c_str());
        if (TestDatabase::postgresRequired())
            FAIL() << "PostgreSQL is " << status;
        GTEST_SKIP() << "PostgreSQL is " << status;
    }
    const std::string admin = "postgresql://kestrion@/postgres?host=" + folder;
    const auto started = [&] {
        return PostgresConnection(admin)
            .query("SELECT pg_postmaster_start_time()::text", {})
            .at(0)
            .at(0);
    };
    PostgresConnection(admin).query("CREATE DATABASE scores", {});
    const std::string firstStart = started();
    {
        ServerProcess server({"--db", "postgresql://kestrion@/scores?host=" + folder, "--data",
                              KESTRION_DATA_DIR, "--rate", "0"});
        ASSERT_TRUE(server.running()) << server.errors();
        const auto post = [&](const std::string& replay) {
            return server.client().Post("/v1/games?name=Ada", replay, "application/octet-stream");
        };
        const auto before = post(game("first"));
        ASSERT_TRUE(before);
        EXPECT_EQ(before->status, 201) << before->body;
        ASSERT_EQ(std::system((script + "restart " + folder).c_str()), 0);
        EXPECT_NE(started(), firstStart) << "PostgreSQL was not restarted";
        const auto after = post(game("second"));
        ASSERT_TRUE(after);
        EXPECT_EQ(after->status, 201) << after->body << server.errors();
        const auto listed = server.client().Get("/v1/scores");
        ASSERT_TRUE(listed);
        EXPECT_EQ(body(listed)["scores"].size(), 2u) << listed->body;
    }
    std::system((script + "stop " + folder).c_str());
}

INSTANTIATE_TEST_SUITE_P(Databases, ServerApiTest,
                         testing::Values(TestDatabase::sqlite, TestDatabase::postgresql),
                         [](const testing::TestParamInfo<TestDatabase::Backend>& info) {
                             return std::string(TestDatabase::name(info.param));
                         });

} // namespace
