// PlayerName: the rule for the name a game is submitted under: 1 to 24 characters of UTF-8 in
// Unicode's composed form (NFC), that show: at least one letter or digit, nothing invisible.
#pragma once

#include <string>

class PlayerName {
public:
    static constexpr int longest = 24; // characters, counted after composing

    // Empty when name is acceptable; otherwise why not, in a line for the submitter.
    static std::string problem(const std::string& name);
    // The name as it is kept and shown: composed (NFC), so that two spellings of one name are one.
    // Only for a name without a problem; another comes back as it is.
    static std::string normalised(const std::string& name);
};
