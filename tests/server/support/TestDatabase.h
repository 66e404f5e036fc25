// TestDatabase: a new, empty score database for one test: an SQLite file in the test's scratch
// folder, or a database of its own on the private PostgreSQL server the test run started.
#pragma once

#include <string>

class TestDatabase {
public:
    enum Backend { sqlite, postgresql };

    // The new database's URL; empty, with why set, when PostgreSQL is not there to be used.
    static std::string create(Backend backend, std::string* why);
    // Whether a missing PostgreSQL fails the tests instead of skipping them (in CI).
    static bool postgresRequired();
    static const char* name(Backend backend);
};
