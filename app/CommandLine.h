// CommandLine: the program's own options, read before GLUT sees the command line.
#pragma once

#include <cstdio>
#include <string>

class CommandLine {
public:
    enum Action { play, showHelp, showVersion, usageError };

    Action action;       // what main does next
    std::string program; // the name the program was started by, for the messages
    std::string problem; // what was wrong with the command line, when action is usageError

    CommandLine(int argc, const char* const* argv);

    // Prints what the action asks for (help and version on out, a usage error on err) and
    // returns the exit status; -1 when the game should start.
    int respond(std::FILE* out, std::FILE* err) const;

    std::string usage() const;
    static std::string version();
};
