// ProgramRun: a program run to its end for its exit status and what it printed.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    int status;         // the exit status; -1 when it did not exit
    std::string output; // standard output and error

    // Runs program with arguments (each quoted as it stands) and standard input from /dev/null.
    static ProgramRun of(const std::string& program, const std::vector<std::string>& arguments);
};
