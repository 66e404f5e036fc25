// DatabaseServerTest: a test run once on each database, with a fresh database of its own and the
// server started on it as a process.
#pragma once

#include "server/support/ServerProcess.h"
#include "server/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class DatabaseServerTest : public testing::TestWithParam<TestDatabase::Backend> {
protected:
    std::string database; // the test's own database, as --db names it

    // PostgreSQL that cannot be had skips the test, unless the run requires it.
    void SetUp() override {
        std::string why;
        database = TestDatabase::create(GetParam(), &why);
        if (database.empty()) {
            if (TestDatabase::postgresRequired())
                FAIL() << why;
            GTEST_SKIP() << why;
        }
    }

    // A server on this test's database, with the build's data and the given options.
    std::unique_ptr<ServerProcess> start(std::vector<std::string> options = {}) {
        options.insert(options.begin(), {"--db", database, "--data", KESTRION_DATA_DIR});
        auto server = std::make_unique<ServerProcess>(options);
        EXPECT_TRUE(server->running()) << server->errors();
        return server;
    }
};
