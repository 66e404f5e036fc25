// ReplayJudge: plays a replay again in this process, without a display, as kestrion --verify does,
// and says what it earns. The simulation keeps process-wide state, so one process judges one
// replay at a time: the server runs each in a process of its own (JudgePool).
#pragma once

#include "server/Verdict.h"

#include <string>

class ReplayJudge {
public:
    // Plays the replay in path to its end with the game's data files of the working directory.
    static Verdict judge(const std::string& path);

    // The verifying process: judges the replay on its standard input and writes the verdict's
    // line to answerFd; returns the exit status.
    static int serveWorker(const std::string& dataFolder, int answerFd);
};
