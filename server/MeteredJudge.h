// MeteredJudge: a Judge that counts, in the server's metrics, each verdict of the judge it
// passes replays on to and the time it took.
#pragma once

#include "server/Judge.h"
#include "server/Metrics.h"

class MeteredJudge : public Judge {
public:
    MeteredJudge(Judge& judge, Metrics& metrics);
    Verdict judge(const std::string& replay) override;

    static const char* name(Verdict::Kind kind);

private:
    Judge& inner;
    Metrics& metrics;
};
