// MeteredJudge: counts each verdict and its time in the server's metrics.
#include "server/MeteredJudge.h"

#include <chrono>

// Passes each replay to the inner judge, times the call and hands the verdict back unchanged. Both
// references are borrowed, so judge and metrics must outlive this object.
MeteredJudge::MeteredJudge(Judge& judge_, Metrics& metrics_) : inner(judge_), metrics(metrics_) {}

const char* MeteredJudge::name(Verdict::Kind kind) {
    switch (kind) {
    case Verdict::accepted:
        return "accepted";
    case Verdict::refused:
        return "refused";
    case Verdict::overBudget:
        return "over_budget";
    case Verdict::busy:
        return "busy";
    case Verdict::failed:
        return "failed";
    }
    return "failed";
}

Verdict MeteredJudge::judge(const std::string& replay) {
    const auto start = std::chrono::steady_clock::now();
    Verdict verdict = inner.judge(replay);
    // Reached only when the inner judge returns: a call that throws is not counted.
    metrics.countVerification(
        name(verdict.kind),
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return verdict;
}
