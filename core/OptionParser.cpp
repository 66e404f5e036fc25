// OptionParser: the one reader of a program's command line, for the game and the score server
// alike: a table of options, each matched whole, its value the next argument.
#include "core/OptionParser.h"

#include <cstdlib>
#include <cstring>

namespace {

// Walks the arguments once from left to right, looks each up in the option table and hands a match
// to the take callback; anything else goes to the other callback, which may claim it. The first
// failure ends the walk, and options already taken stay taken. The same lookup lets the table's
// options be stripped from argv in place, and the same table yields the help text.
const size_t longestWhole = 7; // digits: far beyond any count an option takes

const OptionParser::Option* named(const std::vector<OptionParser::Option>& options,
                                  const char* arg) {
    for (const OptionParser::Option& option : options)
        if (arg != nullptr && std::strcmp(arg, option.name) == 0)
            return &option;
    return nullptr;
}

} // namespace

bool OptionParser::read(int argc, const char* const* argv, const std::vector<Option>& options,
                        const Take& take, const Other& other, std::string* problem) {
    problem->clear();
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const Option* option = named(options, arg);
        if (option == nullptr) {
            bool known = false;
            // The callback gets the index itself, so it can consume arguments that follow. If it
            // returns false, the problem text is whatever it left there.
            if (other && !other(argc, argv, &i, &known))
                return false;
            if (!known) {
                *problem = arg[0] == '-' ? std::string("unknown option '") + arg + "'"
                                         : std::string("unexpected argument '") + arg + "'";
                return false;
            }
            continue;
        }
        const char* value = nullptr;
        if (option->value != nullptr) {
            // Stepping onto the value here keeps the loop from reading it as an option. A value
            // may begin with a dash, but an empty one counts as missing.
            if (++i >= argc || argv[i][0] == '\0') {
                *problem = std::string("option '") + arg + "' needs a value";
                return false;
            }
            value = argv[i];
        }
        if (!take(*option, value))
            return false;
    }
    return true;
}

bool OptionParser::whole(const char* name, const char* text, int low, int high, int* value,
                         std::string* problem) {
    const size_t length = std::strlen(text);
    // Seven digits give at most 9999999, which fits an int, so atoi cannot overflow. Signs and
    // spaces are refused, and on failure the caller's value stays untouched.
    bool ok = length > 0 && length <= longestWhole;
    for (size_t i = 0; ok && i < length; ++i)
        ok = text[i] >= '0' && text[i] <= '9';
    const int read = ok ? std::atoi(text) : 0;
    ok = ok && read >= low && read <= high;
    if (ok)
        *value = read;
    else
        *problem = std::string("option '") + name + "' takes a whole number from " +
                   std::to_string(low) + " to " + std::to_string(high) + ", not '" + text + "'";
    return ok;
}

// With width 10, an 8-character name is padded to 10, while one of 10 already wraps, as no space
// would part it from its words.
std::string OptionParser::help(const std::vector<Option>& options, size_t width) {
    std::string text;
    for (const Option& option : options) {
        if (option.help == nullptr)
            continue;
        std::string name = option.name;
        if (option.value != nullptr)
            name += std::string(" ") + option.value;
        // A name too long for its column stands on a line of its own, its words under the column.
        if (name.size() >= width)
            name += "\n" + std::string(width + 2, ' ');
        else
            name.resize(width, ' ');
        text += "  " + name + option.help + "\n";
    }
    return text;
}

std::string OptionParser::programName(int argc, const char* const* argv, const char* fallback) {
    std::string program = argc > 0 && argv[0] != nullptr ? argv[0] : fallback;
    const size_t slash = program.rfind('/');
    if (slash != std::string::npos)
        program.erase(0, slash + 1);
    return program;
}

int OptionParser::usageError(const std::string& program, const std::string& problem,
                             std::FILE* err) {
    std::fprintf(err, "%s: %s; try '%s --help'\n", program.c_str(), problem.c_str(),
                 program.c_str());
    return 2;
}

// Kept never passes i, so arguments move down without overwriting unread ones: prog --a 5 x, where
// --a takes a value, becomes prog x with argc 2.
void OptionParser::remove(int& argc, char** argv, const std::vector<Option>& options) {
    int kept = argc > 0 ? 1 : 0;
    for (int i = 1; i < argc; ++i) {
        const Option* option = named(options, argv[i]);
        if (option == nullptr)
            argv[kept++] = argv[i];
        else if (option->value != nullptr && i + 1 < argc)
            ++i;
    }
    if (kept < argc)
        argv[kept] = nullptr;
    argc = kept;
}
