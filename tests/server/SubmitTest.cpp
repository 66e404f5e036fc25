// kestrion --submit against a real score server: the place and score the server found, the
// server's reason, and a server that cannot be reached, each with its exit status.
#include "server/support/ProgramRun.h"
#include "server/support/ReplayFiles.h"
#include "server/support/ServerProcess.h"
#include "server/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

namespace {

// Runs the real kestrion program against one score server process and checks its exit status and a
// piece of its output. Server and database are shared by the whole test, so the order matters: the
// first submission becomes entry 1, and the later 409 answers depend on it being there. The
// statuses fall into three groups: 0 for a ranked game, 1 for a replay that is refused or cannot
// be read, 2 for options that do not suffice or a server out of reach. The server is killed last,
// because every earlier step may need it.
ProgramRun submit(const std::vector<std::string>& arguments) {
    return ProgramRun::of(KESTRION_BINARY, arguments);
}

TEST(SubmitTest, TheServerSaysThePlaceAndTheScoreOrWhyNot) {
    std::string why;
    const std::string database = TestDatabase::create(TestDatabase::sqlite, &why);
    ServerProcess server({"--db", database, "--data", KESTRION_DATA_DIR, "--rate", "0"});
    // ASSERT ends the test here, since each later step needs a port that answers.
    ASSERT_TRUE(server.running()) << server.errors();
    const std::string hunt = ReplayFiles::scratch("hunt.kreplay");
    // A game played to its end: the server ranks no other.
    ReplayFiles::write(hunt, ReplayFiles::ended(1));
    // The expected numbers come from the game's own --verify on the same bytes, so no score is
    // fixed here. The second call of ended(1) finds the file the first one kept.
    const ReplayFiles::Score score = ReplayFiles::verified(ReplayFiles::ended(1));
    const std::string junk = ReplayFiles::scratch("junk.kreplay");
    ReplayFiles::write(junk, "GIF89a");

    const ProgramRun ranked = submit({"--submit", hunt, "--name", "Ada", "--server", server.url()});
    EXPECT_EQ(ranked.status, 0) << ranked.output;
    char expected[160];
    // Place 1 and entry 1 hold only while nothing else has been submitted to this database.
    std::snprintf(expected, sizeof expected,
                  "Place 1 on %s: %d points, %d shot down, %.3f s of play, %d lives left (entry 1)",
                  server.url().c_str(), score.score, score.shotDown, score.seconds, score.lives);
    EXPECT_NE(ranked.output.find(expected), std::string::npos) << ranked.output;

    // Each row is one command line, and says is only a part of what it must print. None of them
    // adds an entry. The first also shows that an address with a slash at its end reaches the same
    // server.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        const char* says;
    } cases[] = {
        {"the same again",
         {"--submit", hunt, "--name", "Ada", "--server", server.url() + "/"},
         1,
         "(409): the same replay was submitted before (entry 1)"},
        {"junk",
         {"--submit", junk, "--name", "Ada", "--server", server.url()},
         1,
         "(422): the replay is not a Kestrion replay"},
        {"a name too long",
         {"--submit", hunt, "--name", std::string(30, 'x'), "--server", server.url()},
         1,
         "(400): the name is 30 characters long"},
        {"no file",
         {"--submit", hunt + ".gone", "--name", "Ada", "--server", server.url()},
         1,
         "cannot be read"},
        {"no name",
         {"--submit", hunt, "--server", server.url()},
         2,
         "option '--submit' needs --name NAME"},
        {"not an address",
         {"--submit", hunt, "--name", "Ada", "--server", "localhost:1"},
         2,
         "is not a server's address"},
    };
    // EXPECT lets the loop go on after a failure, so the row's name has to be in the message.
    for (const auto& c : cases) {
        const ProgramRun run = submit(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.name << ": " << run.output;
    }

    // Without --server, the settings' server, and none at all without one there.
    const std::string config = ReplayFiles::scratch("config");
    // The folder must exist first: ReplayFiles::write creates none.
    std::filesystem::create_directories(config + "/kestrion");
    ReplayFiles::write(config + "/kestrion/settings.toml",
                       "[scores]\nserver = \"" + server.url() + "\"\n");
    // env sets the variable for the child alone. The 409 is the proof that the server was reached
    // through the settings, since this replay is already entry 1.
    const ProgramRun bySettings = ProgramRun::of(
        "env", {"XDG_CONFIG_HOME=" + config, KESTRION_BINARY, "--submit", hunt, "--name", "Ada"});
    EXPECT_EQ(bySettings.status, 1) << bySettings.output;
    EXPECT_NE(bySettings.output.find("(409): the same replay was submitted before"),
              std::string::npos)
        << bySettings.output;
    // The folder "none" is never created, so no settings file can be found under it.
    const ProgramRun noServer =
        ProgramRun::of("env", {"XDG_CONFIG_HOME=" + config + "/none", KESTRION_BINARY, "--submit",
                               hunt, "--name", "Ada"});
    EXPECT_EQ(noServer.status, 2) << noServer.output;
    EXPECT_NE(noServer.output.find("needs --server URL, or a server under [scores]"),
              std::string::npos)
        << noServer.output;

    // Once the server is gone, its address no longer answers.
    const std::string gone = server.url();
    // wait() returns once the process has ended and its listening socket is closed; without it the
    // next submission might still be answered.
    server.signal(SIGKILL);
    server.wait();
    const ProgramRun unreachable = submit({"--submit", hunt, "--name", "Ada", "--server", gone});
    EXPECT_EQ(unreachable.status, 2) << unreachable.output;
    EXPECT_NE(unreachable.output.find("cannot reach the score server " + gone), std::string::npos)
        << unreachable.output;
}

} // namespace
