// SqlConnection: one connection to the score database, SQLite or PostgreSQL, through which the
// store sends the same statements to either; the few words the two spell differently come from
// here.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class SqlConnection {
public:
    // A statement's parameter: $1, $2, … in the statement's text.
    class Value {
    public:
        enum Kind { integer, text, blob };
        Kind kind;
        std::int64_t number; // for integer
        std::string bytes;   // for text and blob

        Value(std::int64_t n) : kind(integer), number(n) {}
        Value(int n) : kind(integer), number(n) {}
        Value(const std::string& s, Kind k = text) : kind(k), number(0), bytes(s) {}
        Value(const char* s) : kind(text), number(0), bytes(s) {}
    };
    using Row = std::vector<std::string>; // integers in decimal, blobs as their bytes

    // A statement failed, or the connection did.
    class Failure : public std::runtime_error {
    public:
        explicit Failure(const std::string& what) : std::runtime_error(what) {}
    };

    virtual ~SqlConnection() = default;

    // Runs one statement and returns its rows; throws Failure.
    virtual std::vector<Row> query(const std::string& sql,
                                   const std::vector<Value>& values = {}) = 0;
    // False once the connection is lost, so that its pool makes a new one.
    virtual bool usable() const = 0;

    // How this database spells what the two spell differently.
    virtual std::string identityColumn() const = 0; // a primary key that numbers rows itself
    virtual std::string blobType() const = 0;       // a column of raw bytes
    virtual std::string beginWrite() const = 0;     // a transaction that will write
    // Run first in the transaction that creates or upgrades the schema, so that processes
    // starting at once take turns; empty when beginWrite already does.
    virtual std::string lockSchema() const = 0;
};
