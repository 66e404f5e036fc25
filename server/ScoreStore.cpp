// ScoreStore: the server's table of games, their replays, the count of submissions by address and
// the secret that signs start tokens, kept in SQLite or PostgreSQL under one schema.
#include "server/ScoreStore.h"

#include "server/PostgresConnection.h"
#include "server/SqliteConnection.h"

#include <openssl/rand.h>

#include <cstdio>

namespace {

const int mostCandidates = 64; // entries that share a band with a game, compared in full

using Value = SqlConnection::Value;

const int periodSeconds = 60; // the span submissions are counted over

// One transaction that writes: rolled back unless committed.
class Transaction {
public:
    // If the opening statement throws, the object was never built and its destructor does not run,
    // so no rollback is sent for a transaction that never began.
    explicit Transaction(SqlConnection& connection_) : connection(connection_), open(true) {
        connection.query(connection.beginWrite());
    }
    // This often runs while an exception is unwinding the stack, where a second one leaving the
    // destructor would end the program, so a failed rollback is swallowed.
    ~Transaction() {
        if (!open)
            return;
        try {
            connection.query("ROLLBACK");
        } catch (const SqlConnection::Failure&) {
            // A connection that cannot roll back is lost; its pool replaces it.
        }
    }
    // The flag drops only after COMMIT has succeeded; if COMMIT throws, the destructor still sends
    // the rollback.
    void commit() {
        connection.query("COMMIT");
        open = false;
    }

private:
    // Not owned. Where a method takes a lease itself, the lease must be declared before the
    // transaction, so that the rollback runs while the connection is still held.
    SqlConnection& connection;
    bool open;
};

// The schema, one step a version: step n brings a database of version n - 1 to n. Words the two
// databases spell differently stand in braces.
const std::vector<std::vector<std::string>> schemaSteps = {
    {
        "CREATE TABLE games ("
        " id {identity},"
        " name TEXT NOT NULL,"
        " score INTEGER NOT NULL,"
        " shot_down INTEGER NOT NULL,"
        " milliseconds BIGINT NOT NULL,"
        " lives INTEGER NOT NULL,"
        " frames BIGINT NOT NULL,"
        " submitted BIGINT NOT NULL,"
        " digest TEXT NOT NULL,"
        " replay {blob} NOT NULL)",
        // Equal bytes are found by their digest, and two servers taking the same bytes at once
        // cannot both add them.
        "CREATE UNIQUE INDEX games_by_digest ON games (digest)",
        "CREATE INDEX games_by_rank ON games (score DESC, milliseconds, id)",
        "CREATE TABLE submission_counts ("
        " address TEXT NOT NULL,"
        " period BIGINT NOT NULL,"
        " count INTEGER NOT NULL,"
        " PRIMARY KEY (address, period))",
        "CREATE TABLE server_secret (id INTEGER PRIMARY KEY, secret TEXT NOT NULL)",
    },
    {
        // The score rule each game was scored under: every game before it was scored under the
        // first, and each server works them out again when it starts under a later one.
        "ALTER TABLE games ADD COLUMN rule INTEGER NOT NULL DEFAULT 1",
    },
    {
        // A game is the same game whatever its bytes: the digest of what was played, and the
        // min-hash of its key presses with one row a band, found by the band's key. Games entered
        // before have them computed when the server starts (their signature is NULL until then).
        "ALTER TABLE games ADD COLUMN game_digest TEXT",
        "ALTER TABLE games ADD COLUMN signature TEXT",
        "CREATE INDEX games_by_game_digest ON games (game_digest)",
        "CREATE TABLE game_bands ("
        " game_id BIGINT NOT NULL,"
        " band INTEGER NOT NULL,"
        " band_key BIGINT NOT NULL)",
        "CREATE INDEX game_bands_by_key ON game_bands (band, band_key)",
    },
};

// Each search resumes where the replacement was put, so a database's spelling must not contain the
// braced word it replaces, or the loop would not end. Statements without braces come back
// unchanged.
std::string spelled(const std::string& statement, const SqlConnection& connection) {
    std::string out = statement;
    auto replace = [&out](const std::string& word, const std::string& with) {
        for (size_t at = out.find(word); at != std::string::npos; at = out.find(word, at))
            out.replace(at, word.size(), with);
    };
    replace("{identity}", connection.identityColumn());
    replace("{blob}", connection.blobType());
    return out;
}

// Columns arrive as text, and stoll throws on text that does not begin with a number, so this is
// for integer columns only.
std::int64_t number(const std::string& text) {
    return std::stoll(text);
}

// The order is a contract with entryOf, which reads by position: a column added or moved here must
// be moved there as well. The replay is left out so that listing the table does not load every
// game's bytes.
const char* const entryColumns =
    "id, name, score, shot_down, milliseconds, lives, frames, submitted, digest";

GameEntry entryOf(const SqlConnection::Row& row) {
    GameEntry entry;
    entry.id = number(row.at(0));
    entry.name = row.at(1);
    entry.score = static_cast<int>(number(row.at(2)));
    entry.shotDown = static_cast<int>(number(row.at(3)));
    entry.milliseconds = static_cast<std::uint64_t>(number(row.at(4)));
    entry.lives = static_cast<int>(number(row.at(5)));
    entry.frames = static_cast<std::uint64_t>(number(row.at(6)));
    entry.submitted = number(row.at(7));
    entry.digest = row.at(8);
    return entry;
}

} // namespace

// Three steps make this version 3. It must stay below schemaSteps, since objects in one file are
// initialised in the order they are defined. A change to the schema belongs in a new step at the
// end: a database already past an older step never runs it again.
const int ScoreStore::schemaVersion = static_cast<int>(schemaSteps.size());

// The URL's prefix picks the database, and anything else throws. The store is handed out only
// after prepare has succeeded, so a caller does not receive one with an outdated schema.
std::unique_ptr<ScoreStore> ScoreStore::open(const std::string& url, int connections) {
    ConnectionPool::Factory factory;
    int size = connections;
    if (url.compare(0, 7, "sqlite:") == 0) {
        // Seven characters are the length of "sqlite:", so "sqlite:scores.db" opens scores.db and
        // "sqlite:/var/scores.db" an absolute path.
        const std::string path = url.substr(7);
        if (path.empty())
            throw SqlConnection::Failure("the database URL 'sqlite:' names no file");
        // The path is captured by value because the pool keeps the factory after this function has
        // returned.
        factory = [path]() { return std::make_unique<SqliteConnection>(path); };
        // One writer at a time is all SQLite has: one connection, taken in turn, is as fast.
        size = 1;
    } else if (url.compare(0, 13, "postgresql://") == 0 || url.compare(0, 11, "postgres://") == 0) {
        factory = [url]() { return std::make_unique<PostgresConnection>(url); };
    } else {
        throw SqlConnection::Failure("the database URL '" + url +
                                     "' is neither sqlite:PATH nor postgresql://…");
    }
    auto store = std::make_unique<ScoreStore>(std::make_unique<ConnectionPool>(factory, size));
    store->prepare();
    return store;
}

ScoreStore::ScoreStore(std::unique_ptr<ConnectionPool> pool_) : pool(std::move(pool_)) {}

// Everything from the version check to the missing signatures happens in one transaction. Both
// databases can roll back table changes, so a step that fails leaves the old schema with its old
// version number, and the next start tries again.
void ScoreStore::prepare() {
    ConnectionPool::Lease connection = pool->take();
    Transaction transaction(*connection);
    // The lock comes before the version is read. Otherwise two servers starting together could
    // both read the old version and both run the same steps. An empty statement means the
    // connection has no separate lock to take.
    if (!connection->lockSchema().empty())
        connection->query(connection->lockSchema());
    connection->query("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    const auto rows = connection->query("SELECT version FROM schema_version");
    // A new database has no row and counts as version 0, so it runs every step. One at version 1
    // runs the entries at index 1 and 2, which bring it to versions 2 and 3.
    const int found = rows.empty() ? 0 : static_cast<int>(number(rows[0].at(0)));
    // Going on with tables this program does not know could damage them, so it throws, and the
    // transaction is rolled back.
    if (found > schemaVersion)
        throw SqlConnection::Failure("the database has schema version " + std::to_string(found) +
                                     ", made by a newer kestrion-scores; this one knows up to " +
                                     std::to_string(schemaVersion));
    for (int step = found; step < schemaVersion; ++step)
        for (const std::string& statement : schemaSteps[static_cast<size_t>(step)])
            connection->query(spelled(statement, *connection));
    // Insert the first time and update later, so the table holds a single row; a database already
    // at the current version is not written to here.
    if (rows.empty())
        connection->query("INSERT INTO schema_version (version) VALUES ($1)", {schemaVersion});
    else if (found != schemaVersion)
        connection->query("UPDATE schema_version SET version = $1", {schemaVersion});
    // This needs the signature column, so it follows the steps. It runs at every start, and finds
    // nothing to do once each entry has a signature.
    signMissing(*connection);
    transaction.commit();
}

// Only the ids are read at first, then the replays one at a time, so that a large table's replays
// are not all in memory together.
void ScoreStore::signMissing(SqlConnection& connection) {
    const auto unsigned_ = connection.query("SELECT id FROM games WHERE signature IS NULL");
    for (const auto& idRow : unsigned_) {
        const std::int64_t id = number(idRow.at(0));
        const auto rows =
            connection.query("SELECT replay, milliseconds, digest FROM games WHERE id = $1", {id});
        if (rows.empty())
            continue;
        std::optional<GameSignature> signature =
            GameSignature::of(rows[0].at(0), static_cast<std::uint64_t>(number(rows[0].at(1))));
        if (!signature) {
            // Ranked once, unreadable now (a reader grown stricter): it can only be copied byte
            // for byte, which its digest finds.
            std::fprintf(stderr, "kestrion-scores: entry %lld is no longer a readable replay\n",
                         static_cast<long long>(id));
            // The digest of the bytes stands in for the digest of the play, and no minima are set.
            signature = GameSignature();
            signature->gameDigest = rows[0].at(2);
        }
        storeSignature(connection, id, *signature);
    }
}

// Several statements make one change here, so the caller must have a transaction open, as add and
// prepare do; otherwise a failure midway could leave an entry with only some of its bands.
void ScoreStore::storeSignature(SqlConnection& connection, std::int64_t id,
                                const GameSignature& signature) {
    connection.query("UPDATE games SET game_digest = $1, signature = $2 WHERE id = $3",
                     {signature.gameDigest, signature.minimaText(), id});
    // Clearing the old bands first lets this run again for the same entry without leaving
    // duplicate or outdated rows.
    connection.query("DELETE FROM game_bands WHERE game_id = $1", {id});
    const std::vector<std::int64_t> keys = signature.bandKeys();
    // A band's number is its index in bandKeys. findCopy numbers them the same way, and the two
    // must agree for a shared band to be found.
    for (size_t band = 0; band < keys.size(); ++band)
        connection.query("INSERT INTO game_bands (game_id, band, band_key) VALUES ($1, $2, $3)",
                         {id, static_cast<std::int64_t>(band), keys[band]});
}

// The search has two stages. An equal game digest settles it at once; otherwise entries that share
// at least one band are fetched as candidates and compared by their minima. A shared band alone
// does not make a copy: the similarity must also reach copyThreshold.
std::optional<ScoreStore::Copy> ScoreStore::findCopy(const GameSignature& signature) {
    return withConnection([&](SqlConnection& connection) -> std::optional<Copy> {
        const auto same =
            connection.query("SELECT id FROM games WHERE game_digest = $1 ORDER BY id LIMIT 1",
                             {signature.gameDigest});
        // The same play counts as fully similar, and the lowest id is reported when several
        // entries have it.
        if (!same.empty())
            return Copy{number(same[0].at(0)), 1.0};
        const std::vector<std::int64_t> keys = signature.bandKeys();
        // Without keys the statement below would end in a WHERE with no condition, which is not
        // valid SQL.
        if (keys.empty())
            return std::nullopt;
        std::string sql = "SELECT DISTINCT game_id FROM game_bands WHERE ";
        std::vector<Value> values;
        for (size_t band = 0; band < keys.size(); ++band) {
            if (band > 0)
                sql += " OR ";
            // Placeholders are numbered from the values collected so far, so both numbers must be
            // built before the two values are appended. Band 0 takes $1 and $2, band 1 takes $3
            // and $4.
            sql += "(band = $" + std::to_string(values.size() + 1) + " AND band_key = $" +
                   std::to_string(values.size() + 2) + ")";
            values.emplace_back(static_cast<std::int64_t>(band));
            values.emplace_back(keys[band]);
        }
        // DISTINCT in the query lists an entry once even if it shares several bands. The cap
        // bounds the comparisons for one submission; beyond it the entries with the lowest ids are
        // the ones compared.
        sql += " ORDER BY game_id LIMIT " + std::to_string(mostCandidates);
        std::optional<Copy> best;
        for (const auto& candidate : connection.query(sql, values)) {
            const std::int64_t id = number(candidate.at(0));
            const auto rows = connection.query("SELECT signature FROM games WHERE id = $1", {id});
            if (rows.empty())
                continue;
            GameSignature stored;
            stored.minima = GameSignature::minimaOf(rows[0].at(0));
            const double similarity = signature.similarity(stored);
            // Candidates come in ascending id and only a strictly greater similarity replaces the
            // best, so of two equally similar entries the earlier one is reported.
            if (similarity >= GameSignature::copyThreshold &&
                (!best || similarity > best->similarity))
                best = Copy{id, similarity};
        }
        return best;
    });
}

// The unique index on digest means there is at most one row to find.
std::optional<std::int64_t> ScoreStore::findDigest(const std::string& digest) {
    return withConnection([&](SqlConnection& connection) -> std::optional<std::int64_t> {
        const auto rows = connection.query("SELECT id FROM games WHERE digest = $1", {digest});
        if (rows.empty())
            return std::nullopt;
        return number(rows[0].at(0));
    });
}

// The entry, its signature and its bands are committed together, so other connections do not see a
// new game that findCopy could not yet match.
ScoreStore::Added ScoreStore::add(const GameEntry& entry, const std::string& replay,
                                  const GameSignature& signature) {
    return withConnection([&](SqlConnection& connection) {
        Transaction transaction(connection);
        // The unique digest decides between servers adding the same bytes at once. On a conflict
        // nothing is inserted and RETURNING gives no row, so an empty result means duplicate. The
        // replay is marked as a blob because its bytes are not text.
        const auto inserted = connection.query(
            "INSERT INTO games (name, score, shot_down, milliseconds, lives, frames, submitted, "
            "digest, replay, rule) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) "
            "ON CONFLICT (digest) DO NOTHING RETURNING id",
            {entry.name, entry.score, entry.shotDown, static_cast<std::int64_t>(entry.milliseconds),
             entry.lives, static_cast<std::int64_t>(entry.frames), entry.submitted, entry.digest,
             Value(replay, Value::blob), entry.rule});
        Added added{0, inserted.empty()};
        if (added.duplicate) {
            const auto rows =
                connection.query("SELECT id FROM games WHERE digest = $1", {entry.digest});
            // A duplicate reports the id of the entry that already holds the digest; its row and
            // signature are left as they were.
            added.id = number(rows.at(0).at(0));
        } else {
            added.id = number(inserted[0].at(0));
            storeSignature(connection, added.id, signature);
        }
        transaction.commit();
        return added;
    });
}

// The place is one more than the number of entries ahead: a higher score, then less time, then a
// lower id. If ids 3 and 7 both have 500 points in 90000 ms and lead the table, id 7 has one entry
// ahead and takes place 2. The conditions must mirror the ORDER BY in best, or the place given on
// submission would differ from the one listed.
std::int64_t ScoreStore::placeOf(const GameEntry& entry) {
    return withConnection([&](SqlConnection& connection) {
        const auto rows = connection.query(
            "SELECT COUNT(*) FROM games WHERE score > $1 OR (score = $1 AND milliseconds < $2) "
            "OR (score = $1 AND milliseconds = $2 AND id < $3)",
            {entry.score, static_cast<std::int64_t>(entry.milliseconds), entry.id});
        return number(rows.at(0).at(0)) + 1;
    });
}

std::vector<GameEntry> ScoreStore::best(int limit) {
    return withConnection([&](SqlConnection& connection) {
        // The sort follows the columns of the games_by_rank index; the id settles equal scores and
        // times, so the order is the same on each call.
        const auto rows = connection.query(std::string("SELECT ") + entryColumns +
                                               " FROM games ORDER BY score DESC, milliseconds, id "
                                               "LIMIT $1",
                                           {limit});
        std::vector<GameEntry> entries;
        for (const auto& row : rows)
            entries.push_back(entryOf(row));
        return entries;
    });
}

std::optional<std::string> ScoreStore::replay(std::int64_t id) {
    return withConnection([&](SqlConnection& connection) -> std::optional<std::string> {
        const auto rows = connection.query("SELECT replay FROM games WHERE id = $1", {id});
        if (rows.empty())
            return std::nullopt;
        return rows[0].at(0);
    });
}

// Submissions are counted in fixed minutes, not over a sliding one. At second 125 the period is 2
// and 60 - 5 = 55 seconds are left; at second 120 all 60 are. secondsLeft is set whether or not
// the submission is admitted.
bool ScoreStore::admit(const std::string& address, std::int64_t nowSeconds, int perMinute,
                       int* secondsLeft) {
    const std::int64_t period = nowSeconds / periodSeconds;
    *secondsLeft = static_cast<int>(periodSeconds - nowSeconds % periodSeconds);
    return withConnection([&](SqlConnection& connection) {
        Transaction transaction(connection);
        // Counts of past minutes no longer matter, and dropping them at each call keeps the table
        // down to the addresses of the current period.
        connection.query("DELETE FROM submission_counts WHERE period < $1", {period});
        // Adding and reading back in one statement gives two simultaneous submissions from one
        // address different counts; a separate read and write could let both see the same one.
        const auto rows = connection.query(
            "INSERT INTO submission_counts (address, period, count) VALUES ($1, $2, 1) "
            "ON CONFLICT (address, period) DO UPDATE SET count = submission_counts.count + 1 "
            "RETURNING count",
            {address, period});
        transaction.commit();
        // The count is committed before it is compared, so refused submissions count too. With a
        // limit of 10 the tenth is admitted and the eleventh refused.
        return number(rows.at(0).at(0)) <= perMinute;
    });
}

std::vector<std::int64_t> ScoreStore::scoredBefore(int rule) {
    ConnectionPool::Lease connection = pool->take();
    const auto rows = connection->query("SELECT id FROM games WHERE rule < $1 ORDER BY id", {rule});
    std::vector<std::int64_t> ids;
    for (const auto& row : rows)
        ids.push_back(number(row.at(0)));
    return ids;
}

// Only the figures a scoring rule can change are written; name, digest, replay and submission time
// stay. The condition on rule lets one server's update win: a second one with the same rule
// matches no row and gets false, as does an unknown id.
bool ScoreStore::rescore(const GameEntry& entry) {
    ConnectionPool::Lease connection = pool->take();
    Transaction transaction(*connection);
    const auto rows = connection->query(
        "UPDATE games SET score = $1, shot_down = $2, milliseconds = $3, lives = $4, frames = $5, "
        "rule = $6 WHERE id = $7 AND rule < $6 RETURNING id",
        {entry.score, entry.shotDown, static_cast<std::int64_t>(entry.milliseconds), entry.lives,
         static_cast<std::int64_t>(entry.frames), entry.rule, entry.id});
    transaction.commit();
    return !rows.empty();
}

// Fresh bytes are drawn on every call, but they are kept only if the database has no secret yet;
// what is returned is the stored one.
std::string ScoreStore::secret() {
    unsigned char random[32];
    // RAND_bytes returns 1 only on success. On any other result the buffer must not be used, so
    // this throws before anything is stored.
    if (RAND_bytes(random, sizeof random) != 1)
        throw SqlConnection::Failure("cannot draw a secret: the random generator failed");
    std::string hex;
    for (unsigned char byte : random) {
        // Two digits and the terminating zero. The padding keeps a byte such as 10 as "0a", so 32
        // bytes always make 64 characters.
        char two[3];
        std::snprintf(two, sizeof two, "%02x", byte);
        hex += two;
    }
    // The first server to get here makes the secret; every other one reads it.
    return withConnection([&](SqlConnection& connection) {
        // Insert first, then read back: if two servers race, the loser's insert does nothing and
        // both read the same row, so all servers on one database share a secret.
        connection.query(
            "INSERT INTO server_secret (id, secret) VALUES (1, $1) ON CONFLICT (id) DO NOTHING",
            {hex});
        const auto rows = connection.query("SELECT secret FROM server_secret WHERE id = 1");
        return rows.at(0).at(0);
    });
}
