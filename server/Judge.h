// Judge: the seam through which the server has a submitted replay played again.
#pragma once

#include "server/Verdict.h"

#include <string>

class Judge {
public:
    virtual ~Judge() = default;
    // The verdict on the replay's bytes.
    virtual Verdict judge(const std::string& replay) = 0;
};
