// The score server facing clients that do not play fair, over real sockets against a real
// kestrion-scores: bodies without end or compressed, clients that send slowly or hold many
// connections, forged Host and X-Forwarded-For headers, and what the server tells its operator:
// the access log, /healthz and /metrics.
#include "server/support/DatabaseServerTest.h"
#include "server/support/HostileBodies.h"
#include "server/support/RawClient.h"
#include "server/support/ReplayFiles.h"
#include "server/support/ServerProcess.h"
#include "server/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <thread>

namespace {

// The most the server may hold in memory at its peak, bytes: a few times its resting size, far
// below the bodies sent.
const long largestResident = 100L * 1024 * 1024;

class ServerLimitsTest : public DatabaseServerTest {};

// Every body is counted as it arrives, whatever its framing, and refused as soon as it passes
// the cap; a compressed one is refused before it is read. The server's memory stays far below
// what was sent, and it answers as before.
TEST_P(ServerLimitsTest, HostileBodiesAreRefusedAsTheyArrive) {
    auto server = start({"--rate", "0"});
    for (const HostileBodies::Request& c : HostileBodies::all()) {
        RawClient client(server->port);
        ASSERT_TRUE(client.connected()) << c.name;
        const std::string answer = client.sendBody(c.head, c.body);
        EXPECT_EQ(RawClient::status(answer), c.status) << c.name << ": " << answer;
        EXPECT_NE(answer.find("Connection: close"), std::string::npos) << c.name << ": " << answer;
        EXPECT_LT(server->peakResident(), largestResident) << c.name;
    }
    const auto accepted = server->client().Post("/v1/games?name=after", ReplayFiles::ended(1),
                                                "application/octet-stream");
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->status, 201) << accepted->body;
    // A client that asks first is refused before it sends.
    const auto asked = server->client().Post(
        "/v1/games?name=asked", {{"Expect", "100-continue"}, {"Content-Encoding", "br"}},
        ReplayFiles::golden("crash"), "application/octet-stream");
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->status, 415);
}

// One client holding fifty connections that send a byte now and then holds only as many as it
// is allowed: the rest are refused at once, and another client is answered. A request that does
// not arrive whole within its time gets 408.
TEST_P(ServerLimitsTest, SlowClientsHoldOnlyTheirOwnConnections) {
    auto server =
        start({"--connections", "16", "--connections-per-client", "4", "--request-timeout", "3"});
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 50; ++i) {
        slow.push_back(std::make_unique<RawClient>(server->port, "127.0.0.2"));
        ASSERT_TRUE(slow.back()->connected());
        slow.back()->send("P");
    }
    // Another client is answered while they hold theirs.
    const auto other = server->client().Get("/v1/scores");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200);

    // Those over the limit are refused when accepted; the four taken send on, a byte at a time,
    // until their deadline.
    std::map<int, int> answers; // how many got each status
    std::vector<bool> done(slow.size(), false);
    for (int round = 0; round < 80 && std::count(done.begin(), done.end(), true) < 50; ++round) {
        for (size_t i = 0; i < slow.size(); ++i) {
            if (done[i])
                continue;
            if (slow[i]->answered()) {
                const std::string answer = slow[i]->readAnswer();
                ++answers[RawClient::status(answer)];
                if (RawClient::status(answer) == 503) {
                    EXPECT_NE(answer.find("too many connections from your address"),
                              std::string::npos)
                        << answer;
                }
                done[i] = true;
            } else {
                slow[i]->send("S");
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    std::string seen;
    for (const auto& [status, count] : answers)
        seen += std::to_string(status) + ": " + std::to_string(count) + "; ";
    EXPECT_EQ(answers[503], 46) << seen;
    EXPECT_EQ(answers[408], 4) << seen;
    const std::string log = server->errorLines(48);
    EXPECT_NE(log.find("127.0.0.2 \"- -\" 503"), std::string::npos) << log;
    EXPECT_NE(log.find(" 408 "), std::string::npos) << log;
}

// The page is sent with a security policy, no framing and no sniffing, a cache policy, and links
// built from --public-url alone; the log has one escaped line for each request; /healthz and
// /metrics tell the operator how the server stands.
TEST_P(ServerLimitsTest, OperatorsSeeEachRequestHealthAndMetrics) {
    auto server = start({"--rate", "0", "--public-url", "https://scores.example.org"});
    ASSERT_EQ(server->client()
                  .Post("/v1/games?name=Ada", ReplayFiles::ended(1), "application/octet-stream")
                  ->status,
              201);
    const auto page = server->client().Get("/", {{"Host", "evil.example.com"}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    const std::string policy = page->get_header_value("Content-Security-Policy");
    EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << policy;
    EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos) << policy;
    EXPECT_EQ(page->get_header_value("X-Frame-Options"), "DENY");
    EXPECT_EQ(page->get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(page->get_header_value("Cache-Control"), "no-cache");
    EXPECT_NE(page->body.find("href=\"https://scores.example.org/v1/games/1/replay\""),
              std::string::npos)
        << page->body;
    EXPECT_EQ(page->body.find("evil"), std::string::npos);

    // A path that would forge a line of its own, or reach the reader's terminal.
    RawClient forger(server->port);
    const std::string forged = forger.sendBody(
        "GET /%0A127.0.0.1%20%22GET%20/%22%20200%1B[31m HTTP/1.1\r\nHost: x\r\nConnection: "
        "close\r\n\r\n",
        [] { return ""; });
    EXPECT_EQ(RawClient::status(forged), 404);

    const auto health = server->client().Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200) << health->body;
    const nlohmann::json healthAnswer = nlohmann::json::parse(health->body);
    EXPECT_EQ(healthAnswer.at("database"), "reachable");
    EXPECT_EQ(healthAnswer.at("verifiers_busy"), 0);

    const auto metrics = server->client().Get("/metrics");
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics->status, 200);
    EXPECT_NE(metrics->get_header_value("Content-Type").find("text/plain; version=0.0.4"),
              std::string::npos);
    for (const char* line : {"kestrion_scores_requests_total{status=\"201\"} 1\n",
                             "kestrion_scores_requests_total{status=\"404\"} 1\n",
                             "kestrion_scores_verifications_total{verdict=\"accepted\"} 1\n",
                             "kestrion_scores_verification_seconds_count 1\n",
                             "kestrion_scores_verification_seconds_bucket{le=\"+Inf\"} 1\n",
                             "kestrion_scores_verifiers_busy 0\n",
                             "# TYPE kestrion_scores_verification_seconds histogram\n"})
        EXPECT_NE(metrics->body.find(line), std::string::npos) << line << metrics->body;

    const std::string log = server->errorLines(5);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5) << log;
    EXPECT_NE(log.find("\"GET /\\x0A127.0.0.1 \\x22GET /\\x22 200\\x1B[31m\" 404 "),
              std::string::npos)
        << log;
    for (const char* request :
         {"\"POST /v1/games\" 201 ", "\"GET /\" 200 ", "\"GET /healthz\" 200 "})
        EXPECT_NE(log.find(std::string("127.0.0.1 ") + request), std::string::npos)
            << request << log;
    EXPECT_TRUE(std::regex_search(log, std::regex(R"("GET /metrics" 200 [0-9]+\.[0-9] ms\n)")))
        << log;
}

// The client's address is the one a trusted proxy names, and the limit on submissions counts it;
// anyone else's X-Forwarded-For is ignored.
TEST_P(ServerLimitsTest, OnlyATrustedProxyNamesTheClient) {
    const std::string hunt = ReplayFiles::ended(1);
    const std::string crash = ReplayFiles::golden("crash");
    auto proxied = start({"--rate", "1", "--trusted-proxy", "127.0.0.1"});
    const auto from = [&proxied](const std::string& forwarded, const std::string& replay) {
        return proxied->client()
            .Post("/v1/games?name=Ada", {{"X-Forwarded-For", forwarded}}, replay,
                  "application/octet-stream")
            ->status;
    };
    EXPECT_EQ(from("198.51.100.1, 203.0.113.7", hunt), 201);
    EXPECT_EQ(from("203.0.113.8", crash), 201); // another client, a count of its own
    // The first again, twice: the count is kept for each clock minute, so within seconds at most
    // one of the two can fall in a new minute.
    const int again = from("203.0.113.7", crash);
    const int thrice = from("203.0.113.7", ReplayFiles::golden("drift"));
    EXPECT_TRUE(again == 429 || thrice == 429) << again << " " << thrice;
    const std::string log = proxied->errorLines(3);
    EXPECT_NE(log.find("203.0.113.7 \"POST /v1/games\" 201"), std::string::npos) << log;
    EXPECT_EQ(log.find("198.51.100.1"), std::string::npos) << log;

    auto direct = start({"--rate", "1"});
    const auto forged = [&direct](const std::string& forwarded, const std::string& replay) {
        return direct->client()
            .Post("/v1/games?name=Ada", {{"X-Forwarded-For", forwarded}}, replay,
                  "application/octet-stream")
            ->status;
    };
    EXPECT_EQ(forged("203.0.113.9", hunt), 409); // the same bytes as before, from 127.0.0.1
    EXPECT_EQ(forged("203.0.113.10", crash), 429);
    EXPECT_EQ(direct->errorLines(2).find("203.0.113"), std::string::npos) << direct->errors();
}

INSTANTIATE_TEST_SUITE_P(Databases, ServerLimitsTest,
                         testing::Values(TestDatabase::sqlite, TestDatabase::postgresql),
                         [](const testing::TestParamInfo<TestDatabase::Backend>& info) {
                             return std::string(TestDatabase::name(info.param));
                         });

} // namespace
