// JudgePool with stand-in verifiers (small shell scripts as the program it starts): the replay on
// their standard input, the verdict on fd 3, and what becomes of one that hangs, crashes, babbles
// or finds every verifier busy.
#include "server/JudgePool.h"
#include "server/support/ReplayFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <future>

namespace {

std::string script(const std::string& name, const std::string& body) {
    const std::string path = ReplayFiles::scratch(name + ".sh");
    ReplayFiles::write(path, "#!/bin/sh\n" + body + "\n");
    chmod(path.c_str(), 0755);
    return path;
}

Verdict judgeWith(const std::string& body, const std::string& replay = "replay bytes") {
    JudgePool pool(script("verifier", body), ".", 1, std::chrono::seconds(5),
                   std::chrono::seconds(5));
    return pool.judge(replay);
}

TEST(JudgePoolTest, TheVerifierReadsTheReplayAndAnswersOnFdThree) {
    const Verdict verdict = judgeWith(
        "size=$(wc -c)\n"
        "printf '{\"kind\":\"accepted\",\"problem\":\"%s bytes\",\"frame\":-1,\"frames\":7,"
        "\"recorded_milliseconds\":9,\"milliseconds\":8,\"score\":300,\"shot_down\":3,"
        "\"lives\":2,\"won\":true}\\n' $size >&3",
        std::string(100000, 'r'));
    EXPECT_EQ(verdict.kind, Verdict::accepted) << verdict.problem;
    EXPECT_EQ(verdict.problem, "100000 bytes");
    EXPECT_EQ(verdict.score, 300);
    EXPECT_EQ(verdict.frames, 7u);
    EXPECT_EQ(verdict.recordedMilliseconds, 9u);
    EXPECT_TRUE(verdict.won);
}

TEST(JudgePoolTest, AVerifierThatFailsIsAServerFault) {
    const struct {
        const char* name;
        const char* body;
        const char* says;
    } cases[] = {
        {"crashes", "echo 'about to fall' >&2; kill -SEGV $$", "killed by signal"},
        {"exits badly", "echo 'cannot go on' >&2; exit 3",
         "ended with status 3; it said: cannot go on"},
        {"babbles", "echo 'no verdict here' >&3", "not a verdict"},
        {"says nothing", "exit 0", "not a verdict"},
    };
    for (const auto& c : cases) {
        const Verdict verdict = judgeWith(c.body);
        EXPECT_EQ(verdict.kind, Verdict::failed) << c.name;
        EXPECT_NE(verdict.problem.find(c.says), std::string::npos)
            << c.name << ": " << verdict.problem;
    }
}

// One that outlasts its budget is killed, and its slot serves the next; one that finds every
// verifier busy for longer than it may wait is told so.
TEST(JudgePoolTest, TheBudgetEndsAHangingVerifierAndBusyIsSaid) {
    JudgePool pool(script("hang", "exec sleep 600"), ".", 1, std::chrono::seconds(2),
                   std::chrono::milliseconds(100));
    auto hanging = std::async(std::launch::async, [&] { return pool.judge("x"); });
    while (pool.running() == 0 &&
           hanging.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
    }
    const Verdict waited = pool.judge("y");
    EXPECT_EQ(waited.kind, Verdict::busy) << waited.problem;
    const Verdict killed = hanging.get();
    EXPECT_EQ(killed.kind, Verdict::overBudget) << killed.problem;
    EXPECT_NE(killed.problem.find("2 s"), std::string::npos) << killed.problem;
    EXPECT_EQ(pool.running(), 0);
    const Verdict next = pool.judge("z");
    EXPECT_EQ(next.kind, Verdict::overBudget);
}

} // namespace
