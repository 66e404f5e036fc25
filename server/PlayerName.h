// PlayerName: the rule for the name a game is submitted under: 1 to 24 printable characters of
// UTF-8.
#pragma once

#include <string>

class PlayerName {
public:
    static constexpr int longest = 24; // characters

    // Empty when name is acceptable; otherwise why not, in a line for the submitter.
    static std::string problem(const std::string& name);
};
