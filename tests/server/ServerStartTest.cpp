// kestrion-scores' command line and start: each wrong option, database or data folder ends the
// program with one line naming the problem and its status, before anything listens.
#include "server/SqliteConnection.h"
#include "server/support/ProgramRun.h"
#include "server/support/ReplayFiles.h"
#include "server/support/ServerProcess.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>

namespace {

// The --help check and each row of the table go through here, so they judge the same binary by
// what a user gets from it: its exit status and its output.
ProgramRun runServer(const std::vector<std::string>& arguments) {
    return ProgramRun::of(KESTRION_SCORES_BINARY, arguments);
}

// The table needs two things made first: a database stamped with schema version 99, and a server
// that stays up to hold a port and a database. Each row then runs the program once more and checks
// status, message and line count. Status 2 stands for a command line that is wrong in itself,
// status 1 for well-formed options whose database, data folder or port cannot be used.
TEST(ServerStartTest, AWrongStartSaysWhyInOneLine) {
    // A database made by a later schema than this program knows.
    const std::string newer = ReplayFiles::scratch("newer.db");
    // A file left by an earlier run would already hold the table, and CREATE TABLE would fail on
    // it. The result is ignored because on a first run there is nothing to remove.
    std::remove(newer.c_str());
    {
        // The connection lives only in this block, so it is gone before the program opens the same
        // file.
        SqliteConnection connection(newer);
        connection.query("CREATE TABLE schema_version (version INTEGER NOT NULL)", {});
        connection.query("INSERT INTO schema_version (version) VALUES (99)", {});
    }
    const std::string data = KESTRION_DATA_DIR;
    const std::string scratchDb = "sqlite:" + ReplayFiles::scratch("start.db");
    // It must outlive the loop below: "the port taken" asks for the very port this server listens
    // on. That row and "no model" also name its database, one that a server has already opened, so
    // the folder or the port is what stops them.
    ServerProcess running({"--db", scratchDb, "--data", data});
    // Without a running server there would be no taken port to test, so the test stops here and
    // shows why.
    ASSERT_TRUE(running.running()) << running.errors();
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string says;
    } cases[] = {
        {"no port", {"--listen", "localhost"}, 2, "option '--listen' takes HOST:PORT"},
        {"a port too high", {"--listen", "127.0.0.1:70000"}, 2, "from 0 to 65535"},
        {"no workers", {"--workers", "0"}, 2, "from 1 to 256, not '0'"},
        {"a budget too long", {"--budget", "99999"}, 2, "from 1 to 3600"},
        {"a rate of words", {"--rate", "ten"}, 2, "not 'ten'"},
        {"a game page elsewhere, no public address",
         {"--game-page", "https://example.org/kestrion.html"},
         2,
         "say where players reach this server with --public-url URL"},
        {"a public address that is none",
         {"--public-url", "scores.example.org"},
         2,
         "option '--public-url' takes http://HOST[:PORT][/PATH]"},
        {"a proxy by name",
         {"--trusted-proxy", "localhost"},
         2,
         "option '--trusted-proxy' takes an IPv4 or IPv6 address, not 'localhost'"},
        {"more per client than in all",
         {"--connections", "4", "--connections-per-client", "8"},
         2,
         "cannot exceed --connections (4)"},
        {"an unknown option", {"--port", "8080"}, 2, "unknown option '--port'"},
        {"a value missing", {"--db"}, 2, "option '--db' needs a value"},
        {"another database",
         {"--db", "mysql://x", "--data", data},
         1,
         "'mysql://x' is neither sqlite:PATH nor postgresql://"},
        {"a folder that is not there",
         {"--db", "sqlite:/nonexistent/x.db", "--data", data},
         1,
         "cannot open /nonexistent/x.db"},
        {"no PostgreSQL there",
         {"--db", "postgresql://nobody@/scores?host=/nonexistent", "--data", data},
         1,
         "cannot connect to PostgreSQL"},
        {"a newer schema",
         {"--db", "sqlite:" + newer, "--data", data},
         1,
         "schema version 99, made by a newer kestrion-scores"},
        {"no model", {"--db", scratchDb, "--data", "/"}, 1, "lacks ship.geo"},
        {"the port taken",
         {"--listen", "127.0.0.1:" + std::to_string(running.port), "--db", scratchDb, "--data",
          data},
         1,
         "cannot listen on 127.0.0.1:" + std::to_string(running.port)},
    };
    for (const auto& c : cases) {
        // Rows with status 1 pass a usable --data unless the folder is what they test, so the
        // failure met is the one the row names.
        const ProgramRun run = runServer(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.output;
        // The expected text is a fragment, so a row pins the part that helps the user, such as the
        // range and the value refused in "from 1 to 256, not '0'".
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.name << ": " << run.output;
        // One line, which for a usage error also says where to find help, as the game's does.
        const size_t lines =
            static_cast<size_t>(std::count(run.output.begin(), run.output.end(), '\n'));
        // Newlines are counted, so a message that lacks its final newline gives 0 and fails just
        // as one of two lines does.
        EXPECT_EQ(lines, 1u) << c.name << ": " << run.output;
        if (c.status == 2) {
            EXPECT_NE(run.output.find("; try 'kestrion-scores --help'\n"), std::string::npos)
                << c.name << ": " << run.output;
        }
    }
    const ProgramRun help = runServer({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--listen HOST:PORT"), std::string::npos) << help.output;
    EXPECT_EQ(help.output.find("--judge"), std::string::npos) << "the verifier's option is hidden";
}

} // namespace
