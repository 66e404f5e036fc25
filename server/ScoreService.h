// ScoreService: what the score server answers to each request, apart from HTTP itself: takes a
// submitted replay, has it played again, ranks what it reproduced; lists the table, hands out the
// replays and the start tokens.
#pragma once

#include "server/Judge.h"
#include "server/ScoreStore.h"
#include "server/StartToken.h"

#include <cstdint>
#include <optional>
#include <string>

class ScoreService {
public:
    // The figures a server runs by.
    class Settings {
    public:
        int submissionsPerMinute; // from one address; 0 for no limit
        size_t largestReplay;     // bytes of a submission
        std::int64_t clockSlack;  // milliseconds the start token's rule forgives, for servers
                                  // on several machines whose clocks differ a little
        std::string gamePage;     // the browser build's page that plays a replay; empty: none
        Settings();
    };

    // An answer: its status, its body and the body's type.
    class Reply {
    public:
        int status;
        std::string body;
        std::string type;   // the body's media type
        int retryAfter;     // seconds, for 429 and 503; 0 for none
        std::string detail; // for the server's log only, beside the body's error
        Reply(int status, const std::string& body, const std::string& type = "application/json");
    };

    static const size_t defaultLargestReplay; // bytes: an hour of play holds well below it
    static const int defaultLimit;            // entries of GET /v1/scores without a limit
    static const int largestLimit;            // entries of GET /v1/scores at most

    ScoreService(ScoreStore& store, Judge& judge, const Settings& settings);

    // POST /v1/games?name=NAME[&token=TOKEN] with the replay as the body. name and token are
    // absent when the request has none; address is where it came from.
    Reply submit(const std::optional<std::string>& name, const std::string& replay,
                 const std::string& address, const std::optional<std::string>& token,
                 std::int64_t nowMilliseconds);
    // GET /v1/scores[?limit=N].
    Reply scores(const std::optional<std::string>& limit);
    // GET /v1/games/ID/replay.
    Reply replay(const std::string& id);
    // GET /v1/start.
    Reply start(std::int64_t nowMilliseconds);
    // GET /: the table as a page; replayBase goes before each replay's path in the page's links.
    Reply page(const std::string& replayBase);

    // An error's body: {"error": why}.
    static Reply error(int status, const std::string& why);

private:
    ScoreStore& store;
    Judge& judge;
    Settings settings;
    StartToken tokens;
};
