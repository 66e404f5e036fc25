// RuleRescorer: when the server starts under a newer score rule than some of its stored games were
// scored under, works their scores out again from their replays.
#include "server/RuleRescorer.h"

#include "scores/ScoreKeeper.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

// Asks the store for the games scored under an older rule, then lets several threads take them
// from a shared index, judge each replay and store the new score when the verdict is accepted. The
// store and the judge are called from these threads at once, so both must allow it. Other verdicts
// leave the old score in place and are tallied as kept. The first exception ends the handing out
// of games and reaches the caller after every thread has joined.
RuleRescorer::Tally RuleRescorer::run(ScoreStore& store, Judge& judge, int atOnce) {
    Tally tally;
    const std::vector<std::int64_t> ids = store.scoredBefore(ScoreKeeper::ruleVersion);
    tally.older = static_cast<int>(ids.size());
    std::atomic<size_t> next(0);
    std::mutex mutex; // over tally and failure
    std::exception_ptr failure;
    // Each thread only waits for a verifier process: the simulation never runs on it.
    auto work = [&] {
        // The atomic increment gives each index to one thread only; a thread stops when its index
        // is past the end.
        for (size_t at = next++; at < ids.size(); at = next++) {
            try {
                const auto replay = store.replay(ids[at]);
                const Verdict verdict = replay
                                            ? judge.judge(*replay)
                                            : Verdict::of(Verdict::refused, "its replay is gone");
                bool stored = false;
                if (verdict.kind == Verdict::accepted) {
                    GameEntry entry;
                    entry.id = ids[at];
                    entry.score = verdict.score;
                    entry.shotDown = verdict.shotDown;
                    entry.milliseconds = verdict.milliseconds;
                    entry.lives = verdict.lives;
                    entry.frames = verdict.frames;
                    entry.rule = ScoreKeeper::ruleVersion;
                    stored = store.rescore(entry);
                }
                // Locked only after the judging and storing, so that the slow work runs in
                // parallel.
                std::lock_guard<std::mutex> lock(mutex);
                // An accepted game that rescore did not store enters neither count, so rescored
                // and kept can add up to less than older.
                if (stored) {
                    ++tally.rescored;
                } else if (verdict.kind != Verdict::accepted) {
                    if (tally.kept++ == 0)
                        tally.problem = "game " + std::to_string(ids[at]) + ": " + verdict.problem;
                }
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex);
                if (!failure)
                    failure = std::current_exception();
                // The other threads finish the game they hold, then find no more.
                next = ids.size();
            }
        }
    };
    std::vector<std::thread> threads;
    // With atOnce 4 and 2 older games, 2 threads start; with none, one starts and ends at once.
    const int count = std::max(1, std::min(atOnce, tally.older));
    for (int i = 0; i < count; ++i)
        threads.emplace_back(work);
    for (std::thread& thread : threads)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
    return tally;
}

std::string RuleRescorer::line(const std::string& program, const Tally& tally) {
    if (tally.older == 0)
        return "";
    std::string text = program + ": the score rule is now " +
                       std::to_string(ScoreKeeper::ruleVersion) + ": worked out " +
                       std::to_string(tally.rescored) + " of the " + std::to_string(tally.older) +
                       " games scored under an older rule again from their replays";
    if (tally.kept == 1)
        text += "; 1 keeps its old score: its replay does not verify again (" + tally.problem + ")";
    else if (tally.kept > 1)
        text += "; " + std::to_string(tally.kept) +
                " keep their old scores: their replays do not verify again (" + tally.problem +
                ", and others)";
    return text;
}
