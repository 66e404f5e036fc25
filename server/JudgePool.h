// JudgePool: judges each replay in a process of its own (this program re-run as a verifier), a
// bounded number at once, each in a box (VerifierBox) and killed when it outlasts its time budget.
#pragma once

#include "server/Judge.h"
#include "server/VerifierBox.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

class JudgePool : public Judge {
public:
    static const char* const workerOption; // the hidden option that makes this program a verifier

    // executable is this program; dataFolder the game's data files for the verifiers.
    JudgePool(const std::string& executable, const std::string& dataFolder, int workers,
              std::chrono::milliseconds budget, std::chrono::milliseconds wait);

    // Waits for a free verifier at most wait long (busy when none comes free), then gives the
    // replay its budget to be played in.
    Verdict judge(const std::string& replay) override;

    int running() const; // verifiers at work now

private:
    std::string executable;
    std::string dataFolder;
    int workers;                      // verifiers at most at once
    std::chrono::milliseconds budget; // each replay's time to be played
    std::chrono::milliseconds wait;   // the longest wait for a free verifier
    VerifierBox box;                  // the bounds each verifier runs in
    mutable std::mutex mutex;
    std::condition_variable freed;
    int busyWorkers; // verifiers at work

    Verdict run(const std::string& replay);
};
