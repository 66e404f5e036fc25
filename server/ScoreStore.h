// ScoreStore: the server's table of games, their replays, the count of submissions by address and
// the secret that signs start tokens, kept in SQLite or PostgreSQL under one schema. Several server
// processes may share one PostgreSQL database: everything they must agree on lives in it.
#pragma once

#include "server/ConnectionPool.h"
#include "server/GameEntry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ScoreStore {
public:
    static const int schemaVersion; // the schema this program creates and reads

    // What adding a game did.
    class Added {
    public:
        std::int64_t id; // the new entry's, or the earlier entry's with the same bytes
        bool duplicate;  // the same bytes were there already
    };

    // Opens url (sqlite:PATH or postgresql://…) and creates or upgrades the schema; throws
    // SqlConnection::Failure with a line that names the problem.
    static std::unique_ptr<ScoreStore> open(const std::string& url, int connections);

    explicit ScoreStore(std::unique_ptr<ConnectionPool> pool);

    // Creates the tables, or brings an older schema up to this one.
    void prepare();

    // The entry whose replay has this digest, if any.
    std::optional<std::int64_t> findDigest(const std::string& digest);
    // Adds a game with its replay: committed to the disk when this returns.
    Added add(const GameEntry& entry, const std::string& replay);
    // Where the entry stands: 1 for the best.
    std::int64_t placeOf(const GameEntry& entry);
    // The best entries, best first, at most limit.
    std::vector<GameEntry> best(int limit);
    // The bytes submitted for an entry.
    std::optional<std::string> replay(std::int64_t id);

    // Counts one submission from address in the minute of nowSeconds and says whether it is within
    // perMinute; secondsLeft is set to the rest of that minute.
    bool admit(const std::string& address, std::int64_t nowSeconds, int perMinute,
               int* secondsLeft);

    // The ids of the games whose scores were worked out under an older rule than rule, in order.
    std::vector<std::int64_t> scoredBefore(int rule);
    // Sets an entry's score, shot down, time, lives, frames and rule from entry, unless another
    // server has rescored it already; whether it did.
    bool rescore(const GameEntry& entry);

    // The secret that signs start tokens, made once by the first server to need it.
    std::string secret();

private:
    std::unique_ptr<ConnectionPool> pool;
};
