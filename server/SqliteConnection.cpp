// SqliteConnection: a connection to a score database in one SQLite file, in write-ahead-log mode
// with every commit synced to the disk before it returns.
#include "server/SqliteConnection.h"

#include <sqlite3.h>
#include <sys/stat.h>

namespace {

const int busyMilliseconds = 10000; // how long a statement waits for another process's lock

} // namespace

SqliteConnection::SqliteConnection(const std::string& path_)
    : database(nullptr), path(path_), device(0), inode(0), watched(false) {
    const int opened =
        sqlite3_open_v2(path.c_str(), &database,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        const std::string why = database != nullptr ? sqlite3_errmsg(database) : "out of memory";
        sqlite3_close(database);
        database = nullptr;
        throw Failure("cannot open " + path + ": " + why);
    }
    sqlite3_busy_timeout(database, busyMilliseconds);
    // A commit returns once the log is on the disk: an entry answered 201 outlives a crash of
    // the server or of the machine.
    query("PRAGMA journal_mode=WAL", {});
    query("PRAGMA synchronous=FULL", {});
    // A database in memory (":memory:") has no file to watch.
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
        device = info.st_dev;
        inode = info.st_ino;
        watched = true;
    }
}

void SqliteConnection::checkFile() const {
    // SQLite keeps writing to the file it opened: one removed or replaced under it would take
    // commits that no later start of the server sees.
    struct stat info;
    if (!watched)
        return;
    if (stat(path.c_str(), &info) != 0)
        throw Failure(path + " was removed while the server had it open");
    if (info.st_dev != device || info.st_ino != inode)
        throw Failure(path + " was replaced by another file while the server had it open");
}

SqliteConnection::~SqliteConnection() {
    sqlite3_close(database);
}

std::vector<SqlConnection::Row> SqliteConnection::query(const std::string& sql,
                                                        const std::vector<Value>& values) {
    if (database == nullptr)
        throw Failure(path + " is not open");
    if (sql == beginWrite())
        checkFile();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, sql.c_str(), static_cast<int>(sql.size()), &statement,
                           nullptr) != SQLITE_OK)
        throw Failure(std::string(sqlite3_errmsg(database)) + " in: " + sql);
    auto fail = [&]() {
        const std::string why = sqlite3_errmsg(database);
        sqlite3_finalize(statement);
        throw Failure(path + ": " + why);
    };
    // SQLite numbers $1, $2, … by name, in the order they first appear: bind by the name.
    for (size_t i = 0; i < values.size(); ++i) {
        const int index =
            sqlite3_bind_parameter_index(statement, ("$" + std::to_string(i + 1)).c_str());
        if (index == 0)
            continue;
        const Value& value = values[i];
        int bound = SQLITE_OK;
        switch (value.kind) {
        case Value::integer:
            bound = sqlite3_bind_int64(statement, index, value.number);
            break;
        case Value::text:
            bound = sqlite3_bind_text(statement, index, value.bytes.data(),
                                      static_cast<int>(value.bytes.size()), SQLITE_TRANSIENT);
            break;
        case Value::blob:
            bound = sqlite3_bind_blob(statement, index, value.bytes.data(),
                                      static_cast<int>(value.bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        if (bound != SQLITE_OK)
            fail();
    }
    std::vector<Row> rows;
    for (;;) {
        const int stepped = sqlite3_step(statement);
        if (stepped == SQLITE_DONE)
            break;
        if (stepped != SQLITE_ROW)
            fail();
        Row row;
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            const void* bytes = sqlite3_column_type(statement, c) == SQLITE_BLOB
                                    ? sqlite3_column_blob(statement, c)
                                    : static_cast<const void*>(sqlite3_column_text(statement, c));
            const int size = sqlite3_column_bytes(statement, c);
            row.emplace_back(bytes != nullptr ? static_cast<const char*>(bytes) : "",
                             bytes != nullptr ? static_cast<size_t>(size) : 0);
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return rows;
}
