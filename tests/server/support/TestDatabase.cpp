// TestDatabase: a new, empty score database for one test: an SQLite file in the test's scratch
// folder, or a database of its own on the private PostgreSQL server the test run started.
#include "server/support/TestDatabase.h"

#include "server/PostgresConnection.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

int made = 0; // databases made by this process

} // namespace

const char* TestDatabase::name(Backend backend) {
    return backend == sqlite ? "SQLite" : "PostgreSQL";
}

bool TestDatabase::postgresRequired() {
    const char* required = std::getenv("KESTRION_REQUIRE_POSTGRES");
    return required != nullptr && required[0] != '\0' && std::string(required) != "0";
}

std::string TestDatabase::create(Backend backend, std::string* why) {
    const std::string unique = std::to_string(getpid()) + "_" + std::to_string(++made);
    if (backend == sqlite) {
        const char* state = std::getenv("XDG_STATE_HOME");
        const std::string folder = std::string(state != nullptr ? state : "/tmp") + "/server-tests";
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/scores_" + unique + ".db";
        for (const char* end : {"", "-wal", "-shm"})
            std::filesystem::remove(path + end);
        return "sqlite:" + path;
    }
    // The folder of the private server that ctest starts before these tests (postgres.sh).
    const char* folder = KESTRION_TEST_POSTGRES;
    std::ifstream statusFile(std::string(folder) + "/status");
    std::string status;
    std::getline(statusFile, status);
    if (status != "ready") {
        *why = "PostgreSQL is " +
               (status.empty() ? std::string("not started (ctest starts it first)") : status);
        return "";
    }
    const std::string server = std::string("postgresql://kestrion@/postgres?host=") + folder;
    const std::string database = "scores_" + unique;
    try {
        PostgresConnection connection(server);
        connection.query("DROP DATABASE IF EXISTS " + database, {});
        connection.query("CREATE DATABASE " + database, {});
    } catch (const SqlConnection::Failure& failure) {
        *why = std::string("PostgreSQL: ") + failure.what();
        return "";
    }
    return "postgresql://kestrion@/" + database + "?host=" + folder;
}
