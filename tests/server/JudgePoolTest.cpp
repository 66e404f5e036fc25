// JudgePool with a stand-in verifier (tests/server/support/StandInVerifier.cpp, its behaviour
// chosen by the data folder it is given): the replay on its standard input, the verdict on fd 3,
// the box it runs in, and what becomes of one that hangs, closes its pipes, floods, crashes,
// babbles or finds every verifier busy.
#include "server/JudgePool.h"
#include "server/VerifierBox.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <future>

namespace {

Verdict judgeWith(const std::string& mode, const std::string& replay = "replay bytes",
                  std::chrono::milliseconds budget = std::chrono::seconds(5)) {
    JudgePool pool(KESTRION_STAND_IN_VERIFIER, mode, 1, budget, std::chrono::seconds(5));
    return pool.judge(replay);
}

TEST(JudgePoolTest, TheVerifierReadsTheReplayAndAnswersOnFdThree) {
    const Verdict verdict = judgeWith("accept", std::string(100000, 'r'));
    EXPECT_EQ(verdict.kind, Verdict::accepted) << verdict.problem;
    EXPECT_EQ(verdict.problem, "100000 bytes");
    EXPECT_EQ(verdict.score, 300);
    EXPECT_EQ(verdict.frames, 7u);
    EXPECT_EQ(verdict.recordedMilliseconds, 9u);
    EXPECT_TRUE(verdict.won);
    EXPECT_FALSE(verdict.lost);
}

// The verifier runs without the server's environment, under limits, and its calls to reach the
// network, write or make a file, start a process or signal another are refused; it may still read.
TEST(JudgePoolTest, TheVerifierRunsInABox) {
    const Verdict verdict = judgeWith("trespass");
    ASSERT_EQ(verdict.kind, Verdict::accepted) << verdict.problem;
    const std::string& said = verdict.problem;
    for (const char* denied : {"create denied", "write denied", "socket denied",
                               "unix socket denied", "fork denied", "signal parent denied"})
        EXPECT_NE(said.find(denied), std::string::npos) << denied << ": " << said;
    EXPECT_NE(said.find("read allowed"), std::string::npos) << said;
#if defined(__SANITIZE_ADDRESS__)
    // A sanitized build hands its verifier the sanitizer's one setting, and nothing else.
    EXPECT_NE(said.find("environment 1"), std::string::npos) << said;
#else
    EXPECT_NE(said.find("environment 0"), std::string::npos) << said;
#endif
    EXPECT_NE(said.find("cpu 5;"), std::string::npos) << said;
    EXPECT_NE(said.find("file size 0;"), std::string::npos) << said;
    EXPECT_NE(said.find("processes 0;"), std::string::npos) << said;
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_NE(said.find("address space " + std::to_string(VerifierBox::addressSpace)),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("4 GiB denied"), std::string::npos) << said;
#endif
    EXPECT_EQ(access("verifier-was-here", F_OK), -1) << "the verifier made a file";
}

TEST(JudgePoolTest, AVerifierThatFailsIsAServerFault) {
    const struct {
        const char* mode;
        const char* says;
    } cases[] = {
        {"crash", "killed by signal"},
        {"exit-badly", "ended with status 3; it said: cannot go on"},
        {"babble", "not a verdict"},
        {"silent", "not a verdict"},
    };
    for (const auto& c : cases) {
        const Verdict verdict = judgeWith(c.mode);
        EXPECT_EQ(verdict.kind, Verdict::failed) << c.mode;
        EXPECT_NE(verdict.problem.find(c.says), std::string::npos)
            << c.mode << ": " << verdict.problem;
    }
}

// Whatever a verifier does with its pipes, the wait for it ends at its budget with a SIGKILL, and
// what it floods standard error with is read and mostly dropped.
TEST(JudgePoolTest, EveryVerifierEndsByItsBudget) {
    // The hangs get a short budget; the flood that ends, a long one, so that a busy machine
    // cannot make it late.
    const struct {
        const char* mode;
        Verdict::Kind kind;
        std::chrono::seconds budget;
    } cases[] = {
        {"hang", Verdict::overBudget, std::chrono::seconds(2)},
        {"close-and-hang", Verdict::overBudget, std::chrono::seconds(2)},
        {"flood-forever", Verdict::overBudget, std::chrono::seconds(2)},
        {"flood", Verdict::accepted, std::chrono::seconds(60)},
    };
    for (const auto& c : cases) {
        const Verdict verdict = judgeWith(c.mode, "x", c.budget);
        EXPECT_EQ(verdict.kind, c.kind) << c.mode << ": " << verdict.problem;
        if (c.kind == Verdict::overBudget) {
            EXPECT_NE(verdict.problem.find("2 s"), std::string::npos) << verdict.problem;
        }
    }
}

// One that outlasts its budget is killed, and its slot serves the next; one that finds every
// verifier busy for longer than it may wait is told so.
TEST(JudgePoolTest, TheBudgetEndsAHangingVerifierAndBusyIsSaid) {
    JudgePool pool(KESTRION_STAND_IN_VERIFIER, "hang", 1, std::chrono::seconds(2),
                   std::chrono::milliseconds(100));
    auto hanging = std::async(std::launch::async, [&] { return pool.judge("x"); });
    while (pool.running() == 0 &&
           hanging.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
    }
    const Verdict waited = pool.judge("y");
    EXPECT_EQ(waited.kind, Verdict::busy) << waited.problem;
    const Verdict killed = hanging.get();
    EXPECT_EQ(killed.kind, Verdict::overBudget) << killed.problem;
    EXPECT_EQ(pool.running(), 0);
    const Verdict next = pool.judge("z");
    EXPECT_EQ(next.kind, Verdict::overBudget);
}

} // namespace
