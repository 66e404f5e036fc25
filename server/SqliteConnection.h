// SqliteConnection: a connection to a score database in one SQLite file, in write-ahead-log mode
// with every commit synced to the disk before it returns.
#pragma once

#include "server/SqlConnection.h"

struct sqlite3;

class SqliteConnection : public SqlConnection {
public:
    // Opens (creating) the file; throws Failure. Each write transaction first makes sure that the
    // path still names the file opened.
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    std::vector<Row> query(const std::string& sql, const std::vector<Value>& values) override;
    bool usable() const override { return database != nullptr; }

    std::string identityColumn() const override { return "INTEGER PRIMARY KEY"; }
    std::string blobType() const override { return "BLOB"; }
    std::string beginWrite() const override { return "BEGIN IMMEDIATE"; }
    std::string lockSchema() const override { return ""; }

private:
    sqlite3* database;
    std::string path;
    std::uint64_t device, inode; // of the file opened, which the path must still name
    bool watched;                // false for a database without a file

    // Throws Failure when the path no longer names the file opened.
    void checkFile() const;
};
