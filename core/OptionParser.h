// OptionParser: the one reader of a program's command line, for the game and the score server
// alike: a table of options, each matched whole, its value the next argument.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class OptionParser {
public:
    struct Option {
        const char* name;  // "--fps"
        const char* value; // the value's name in the help ("N"); null when it takes none
        const char* help;  // what it does, for the help; null for an option the help hides
        int id;            // the program's own number for it
    };

    // Reads every argument after the program's name in turn. An option of the table goes to take
    // with its value; an argument the table does not name goes to other, which says whether it
    // knows it (it may take values after it by moving *i on). Returns false at the first
    // problem, with *problem set: one of the reader's own ("option '--fps' needs a value",
    // "unknown option '-x'", "unexpected argument 'x'"), or empty when take or other stopped it.
    // take and other return false to stop.
    using Take = std::function<bool(const Option& option, const char* value)>;
    using Other = std::function<bool(int argc, const char* const* argv, int* i, bool* known)>;
    static bool read(int argc, const char* const* argv, const std::vector<Option>& options,
                     const Take& take, const Other& other, std::string* problem);

    // Whether text is a whole number from low to high, digits only; when not, why, as the
    // programs say it ("option '--fps' takes a whole number from 0 to 1000, not 'x'").
    static bool whole(const char* name, const char* text, int low, int high, int* value,
                      std::string* problem);

    // "  --fps N          draw at most ..." for each option the help shows, the names padded to
    // width.
    static std::string help(const std::vector<Option>& options, size_t width);

    // The name the program was started by, without its folder; fallback when there is none.
    static std::string programName(int argc, const char* const* argv, const char* fallback);

    // What was wrong with a command line, in one line on err as other command-line tools say it
    // (the whole help would bury the problem); returns 2, the status of a usage error.
    static int usageError(const std::string& program, const std::string& problem, std::FILE* err);

    // The arguments left once the table's options and their values are taken out.
    static void remove(int& argc, char** argv, const std::vector<Option>& options);
};
