// ScoreStore: the server's table of games, their replays, the count of submissions by address and
// the secret that signs start tokens, kept in SQLite or PostgreSQL under one schema. Several server
// processes may share one PostgreSQL database: everything they must agree on lives in it.
#pragma once

#include "server/ConnectionPool.h"
#include "server/GameEntry.h"
#include "server/GameSignature.h"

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

    // An entry a game copies, and how much of it.
    class Copy {
    public:
        std::int64_t id;
        double similarity; // 1 for the same game played to its end, frame for frame
    };

    // Creates the tables, or brings an older schema up to this one, and signs the games entered
    // before games were signed.
    void prepare();

    // The entry the game copies, if any: the same play to its end, or key presses alike enough.
    std::optional<Copy> findCopy(const GameSignature& signature);

    // The entry whose replay has this digest, if any.
    std::optional<std::int64_t> findDigest(const std::string& digest);
    // Adds a game with its replay and its signature: committed to the disk when this returns.
    Added add(const GameEntry& entry, const std::string& replay, const GameSignature& signature);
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

    // Runs work on a pooled connection. A connection that was idle in the pool and turns out
    // broken (the database restarted meanwhile) is dropped with every other idle one, and the
    // work is tried once more on a new connection: the first request after the database is back
    // succeeds. A failure on a new connection is the database's, and is thrown.
    template <class Work>
    auto withConnection(Work work) -> decltype(work(std::declval<SqlConnection&>())) {
        {
            ConnectionPool::Lease lease = pool->take();
            try {
                return work(*lease);
            } catch (const SqlConnection::Failure&) {
                if (!lease.reused() || lease->usable())
                    throw;
            }
        }
        pool->dropIdle();
        ConnectionPool::Lease fresh = pool->take();
        return work(*fresh);
    }

    static void signMissing(SqlConnection& connection);
    static void storeSignature(SqlConnection& connection, std::int64_t id,
                               const GameSignature& signature);
};
