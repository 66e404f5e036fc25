// SettingsFile: the player's settings file, settings.toml in the player's configuration folder:
// read at start, written only when the player asks.
#include "settings/SettingsFile.h"

#include "assets/FileBytes.h"
#include "core/SafeFile.h"
#include "settings/SettingsTable.h"

#include <toml++/toml.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <vector>

namespace {

const char* const keysTable = "keys"; // the other sections are the settings table's

// One entry of a table, where the file has it.
struct Entry {
    unsigned line;
    std::string name;
    const toml::node* value;
};

// A table's entries in the order of the file (toml++ keeps them sorted by name), so that of two
// lines giving one key the later is the one refused.
std::vector<Entry> entriesOf(const toml::table& table) {
    std::vector<Entry> entries;
    for (auto&& [key, value] : table)
        entries.push_back({key.source().begin.line, std::string(key.str()), &value});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.line < b.line; });
    return entries;
}

class Reader {
public:
    Reader(const std::string& name_, std::FILE* err_) : name(name_), err(err_) {}

    void report(unsigned line, const std::string& problem) { said.push_back({line, problem}); }

    // Whatever was found before, now of no account: the file is given up as a whole.
    void forget() { said.clear(); }

    // Writes what was found, in the order of the file's lines, and keeps it with the settings.
    void flush(Settings& settings) {
        std::stable_sort(said.begin(), said.end(),
                         [](const Said& a, const Said& b) { return a.line < b.line; });
        for (const Said& s : said) {
            settings.mistakes.push_back({s.line, s.problem});
            if (err == nullptr)
                continue;
            if (s.line > 0)
                std::fprintf(err, "kestrion: %s:%u: %s\n", name.c_str(), s.line, s.problem.c_str());
            else
                std::fprintf(err, "kestrion: %s: %s\n", name.c_str(), s.problem.c_str());
        }
        said.clear();
    }

    void readRoot(const toml::table& root, Settings& settings) {
        for (const Entry& e : entriesOf(root)) {
            const toml::table* table = e.value->as_table();
            if (e.name != keysTable && !SettingsTable::hasSection(e.name)) {
                report(e.line, "unknown setting '" + e.name + "'; ignored");
                continue;
            }
            if (table == nullptr) {
                report(e.line, "'" + e.name + "' must be a table ([" + e.name + "]); ignored");
                continue;
            }
            for (const Entry& inner : entriesOf(*table)) {
                const int row = SettingsTable::find(e.name, inner.name);
                if (e.name == keysTable)
                    readKeys(inner, settings.bindings);
                else if (row >= 0)
                    readRow(inner, row, settings);
                else
                    report(inner.line,
                           "unknown setting '" + inner.name + "' in [" + e.name + "]; ignored");
            }
            reportTaken(settings.bindings);
        }
    }

private:
    void readKeys(const Entry& e, KeyBindings& bindings) {
        const Action action = Actions::named(e.name);
        if (action == Action::none) {
            report(e.line, "unknown action '" + e.name + "'; ignored");
            return;
        }
        const std::string keeps = "; " + e.name + " keeps " + bindings.keyNames(action);
        std::vector<const toml::node*> values;
        if (const toml::array* list = e.value->as_array())
            for (const toml::node& item : *list)
                values.push_back(&item);
        else
            values.push_back(e.value);
        std::vector<Key> keys;
        for (const toml::node* value : values) {
            const toml::value<std::string>* text = value->as_string();
            if (text == nullptr) {
                report(e.line, e.name + ": keys are names in quotes, or a list of them" + keeps);
                return;
            }
            const Key key = Key::named(text->get());
            if (!key.valid()) {
                report(e.line, e.name + ": '" + text->get() + "' is not a key" + keeps);
                return;
            }
            for (const auto& earlier : given)
                if (earlier.key == key && earlier.action != action) {
                    report(e.line, e.name + ": '" + text->get() + "' is already bound to " +
                                       Actions::name(earlier.action) + " on line " +
                                       std::to_string(earlier.line) + keeps);
                    return;
                }
            keys.push_back(key);
        }
        for (const Key& key : keys)
            given.push_back({key, action, e.line});
        named.push_back(action);
        for (Action emptied : bindings.bind(action, keys))
            taken.push_back({emptied, e.line, e.name});
    }

    // An action the file leaves without a key by taking its last one elsewhere, unless the file
    // gives it keys (or none) itself.
    void reportTaken(const KeyBindings& bindings) {
        for (const Taken& t : taken) {
            const bool stillEmpty = bindings.keysOf(t.action).empty();
            const bool chosen = std::find(named.begin(), named.end(), t.action) != named.end();
            if (stillEmpty && !chosen)
                report(t.line, std::string(Actions::name(t.action)) +
                                   " is left without a key: " + t.by + " took it");
            named.push_back(t.action); // said once
        }
        taken.clear();
    }

    // A value of the row's kind, or what was wrong with it and what the setting keeps.
    void readRow(const Entry& e, int row, Settings& settings) {
        using Kind = SettingsTable::Kind;
        const std::string was = SettingsTable::value(row, settings);
        switch (SettingsTable::row(row).kind) {
        case Kind::flag: {
            const toml::value<bool>* flag = e.value->as_boolean();
            if (flag == nullptr || !SettingsTable::setFlag(row, settings, flag->get()))
                report(e.line, e.name + " must be true or false; it stays " + was);
            break;
        }
        case Kind::percent: {
            const toml::value<int64_t>* number = e.value->as_integer();
            if (number == nullptr || !SettingsTable::setNumber(row, settings, number->get()))
                report(e.line, e.name + " must be a whole number from 0 to " +
                                   std::to_string(Settings::maxVolume) + "; it stays " + was);
            break;
        }
        case Kind::address: {
            const toml::value<std::string>* url = e.value->as_string();
            if (url == nullptr || !SettingsTable::setText(row, settings, url->get()))
                report(e.line, e.name + " must be \"\" or a URL in quotes that begins http:// or "
                                        "https://; no server is kept");
            break;
        }
        }
    }

    // A key the file has given an action, and where.
    struct Given {
        Key key;
        Action action;
        unsigned line;
    };

    // An action whose last key a line of the file took for another.
    struct Taken {
        Action action;
        unsigned line;
        std::string by; // the name of the action that took it
    };

    std::string name;
    std::FILE* err;
    std::vector<Given> given;
    // A problem found, and its line.
    struct Said {
        unsigned line;
        std::string problem;
    };

    std::vector<Action> named; // the actions the file gives keys, in its order
    std::vector<Taken> taken;
    std::vector<Said> said;
};

// A value as TOML writes it: a string in quotes with its escapes.
template <typename T> std::string formatted(const T& value) {
    std::ostringstream out;
    out << toml::value<T>(value);
    return out.str();
}

// The row's value as TOML writes it.
std::string tomlValue(int row, const Settings& settings) {
    const std::string value = SettingsTable::value(row, settings);
    switch (SettingsTable::row(row).kind) {
    case SettingsTable::Kind::flag:
        return value;
    case SettingsTable::Kind::percent:
        return formatted(static_cast<int64_t>(std::stoll(value)));
    case SettingsTable::Kind::address:
        return formatted(value);
    }
    return value;
}

// Words as the file's comment lines: "# " before each.
std::string comment(const std::string& words) {
    std::string out = "# ";
    for (const char c : words)
        out += c == '\n' ? std::string("\n# ") : std::string(1, c);
    return out + "\n";
}

std::string keyList(const std::vector<Key>& keys) {
    std::string text = "[";
    for (size_t i = 0; i < keys.size(); ++i)
        text += (i > 0 ? ", " : "") + formatted(keys[i].name());
    return text + "]";
}

// The text with every character outside ASCII (and every byte of broken UTF-8) made U+FFFD, but
// for a byte-order mark at its start. The settings need none: key names are ASCII, so such a
// character can only stand in a comment, where it means nothing, or make a line bad, as the
// replacement does too. toml++ 3.3 reaches __builtin_unreachable on some of them (U+00A1 to U+0499
// among them) where it looks for white space, so they never reach it.
std::string asciiOnly(const std::string& text) {
    const std::string byteOrderMark = "\xEF\xBB\xBF";
    const std::string replacement = "\xEF\xBF\xBD";
    const bool marked = text.compare(0, byteOrderMark.size(), byteOrderMark) == 0;
    std::string out = marked ? byteOrderMark : "";
    for (size_t i = marked ? byteOrderMark.size() : 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // A lead byte and the continuation bytes after it, or a stray continuation byte.
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
        out += replacement;
    }
    return out;
}

// Where each line of a text starts, and where its line ends (at its '\n', or the end).
struct Lines {
    explicit Lines(const std::string& text) {
        for (size_t at = 0;; ++at) {
            const size_t end = std::min(text.find('\n', at), text.size());
            spans.push_back({at, end});
            if (end == text.size())
                break;
            at = end;
        }
    }
    // Nothing on the line but spaces and tabs, and a carriage return at its end.
    bool blank(const std::string& text, unsigned line) const {
        const auto [begin, end] = spans[line - 1];
        for (size_t i = begin; i < end; ++i)
            if (text[i] != ' ' && text[i] != '\t' && !(text[i] == '\r' && i + 1 == end))
                return false;
        return true;
    }
    // The line a parse error at the given line is laid to: that one, or when there is nothing on
    // it (the end of the file, a blank line after an unclosed string or list) the nearest line
    // before it with something on it, where what was left open began; 0 for none.
    unsigned culprit(const std::string& text, unsigned line) const {
        line = std::min<unsigned>(line, static_cast<unsigned>(spans.size()));
        while (line > 0 && blank(text, line))
            --line;
        return line;
    }
    // A table's header with no name where one begins ("[%", "[ #", "[[["), which toml++ 3.3
    // meets with an assertion (and in a release build, undefined behaviour) instead of an error.
    bool namelessTable(const std::string& text, unsigned line) const {
        const std::string byteOrderMark = "\xEF\xBB\xBF";
        size_t at = spans[line - 1].first;
        const size_t end = spans[line - 1].second;
        if (line == 1 && text.compare(0, byteOrderMark.size(), byteOrderMark) == 0)
            at += byteOrderMark.size();
        const auto skipBlanks = [&] {
            while (at < end && (text[at] == ' ' || text[at] == '\t'))
                ++at;
        };
        skipBlanks();
        if (at == end || text[at] != '[')
            return false;
        ++at;
        if (at < end && text[at] == '[')
            ++at;
        skipBlanks();
        if (at == text.size())
            return false; // the end of the file: toml++ says so
        const char c = at < end ? text[at] : '\n';
        const bool bare = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '_' || c == '-';
        return !(bare || c == '"' || c == '\'' || c == ']');
    }
    // Empties the line, keeping its end: every other line keeps its number.
    void empty(std::string& text, unsigned line) {
        auto& [begin, end] = spans[line - 1];
        const size_t length = end - begin;
        text.erase(begin, length);
        for (size_t i = line; i < spans.size(); ++i) {
            spans[i].first -= length;
            spans[i].second -= length;
        }
        end = begin;
    }

    std::vector<std::pair<size_t, size_t>> spans; // offsets of each line's start and end
};

// toml++'s account of a parse error without its "Error while parsing <what>: ".
std::string whatIsWrong(const toml::parse_error& error) {
    const std::string said(error.description());
    const std::string opening = "Error while parsing ";
    const size_t colon = said.find(": ");
    if (said.rfind(opening, 0) == 0 && colon != std::string::npos)
        return said.substr(colon + 2);
    return said;
}

} // namespace

std::string SettingsFile::path(const char* configHome, const char* home) {
    if (configHome != nullptr && configHome[0] == '/')
        return std::string(configHome) + "/kestrion/settings.toml";
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.config/kestrion/settings.toml";
    return "";
}

std::string SettingsFile::path() {
    return path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

Settings SettingsFile::read(const std::string& path, std::FILE* err) {
    if (path.empty())
        return Settings();
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return Settings();
    std::vector<unsigned char> bytes;
    if (error || !FileBytes::read(path.c_str(), maxBytes, bytes)) {
        const bool tooLong = status.type() == std::filesystem::file_type::regular &&
                             std::filesystem::file_size(path, error) > maxBytes;
        const std::string problem =
            std::string(tooLong ? "longer than a settings file can be"
                        : status.type() != std::filesystem::file_type::regular ? "not a file"
                                                                               : "cannot be read") +
            "; playing with the default settings";
        if (err != nullptr)
            std::fprintf(err, "kestrion: %s: %s\n", path.c_str(), problem.c_str());
        Settings defaults;
        defaults.mistakes.push_back({0, problem});
        return defaults;
    }
    return parse(std::string(bytes.begin(), bytes.end()), path, err);
}

Settings SettingsFile::parse(const std::string& text, const std::string& name, std::FILE* err) {
    Settings settings;
    Reader reader(name, err);
    // A line that is not TOML is emptied and the rest parsed again, so that one typo costs that
    // line alone rather than every setting of the file. Each round empties one more line, so the
    // rounds end; past a few dozen the file is no settings file, and is given up whole.
    std::string readable = asciiOnly(text);
    Lines lines(readable);
    int skipped = 0;
    const auto skip = [&](unsigned line, const std::string& problem) {
        if (skipped == maxSkippedLines)
            return false;
        ++skipped;
        reader.report(line, "skipped, not TOML: " + problem);
        lines.empty(readable, line);
        return true;
    };
    bool givenUp = false;
    for (unsigned line = 1; line <= lines.spans.size() && !givenUp; ++line)
        if (lines.namelessTable(readable, line))
            givenUp = !skip(line, "a table's header without a name");
    while (!givenUp) {
        toml::parse_result result = toml::parse(readable, name);
        if (result) {
            reader.readRoot(result.table(), settings);
            break;
        }
        const toml::parse_error& problem = result.error();
        const unsigned line = lines.culprit(readable, problem.source().begin.line);
        if (line == 0) {
            // No line to lay it to (toml++ names none): the file as it always was.
            reader.forget();
            reader.report(problem.source().begin.line,
                          whatIsWrong(problem) + "; playing with the default settings");
            break;
        }
        givenUp = !skip(line, whatIsWrong(problem));
    }
    if (givenUp) {
        reader.forget();
        reader.report(0, "more than " + std::to_string(maxSkippedLines) +
                             " lines are not TOML; playing with the default settings");
    }
    reader.flush(settings);
    return settings;
}

std::string SettingsFile::text(const Settings& settings) {
    std::string out =
        "# Kestrion's settings. The game reads this file when it starts and never writes it;\n"
        "# kestrion --write-settings makes it with the defaults. A line the game cannot use\n"
        "# costs one line on standard error and leaves its setting at its default.\n"
        "\n"
        "# The keys of each action: a name in quotes, or a list of them. A character names\n"
        "# itself (\"q\", \"+\"; letters act in either case); other keys are Space, Enter, Tab,\n"
        "# Escape, Backspace, Delete, Up, Down, Left, Right, PageUp, PageDown, Home, End,\n"
        "# Insert and F1 to F12. [] leaves an action without a key. A key given here is taken\n"
        "# from the action it presses by default. Gamepads and touch buttons keep their own.\n"
        "[" +
        std::string(keysTable) + "]\n";
    const size_t column = 32; // where the comments start
    for (int i = 0; i < Actions::count; ++i) {
        const Action action = Actions::at(i);
        std::string line =
            std::string(Actions::name(action)) + " = " + keyList(settings.bindings.keysOf(action));
        line.resize(std::max(column, line.size() + 1), ' ');
        out += line + "# " + Actions::describe(action) + "\n";
    }
    for (int section = 0; section < SettingsTable::sectionCount(); ++section) {
        const SettingsTable::Section& header = SettingsTable::section(section);
        out += "\n[" + std::string(header.name) + "]\n";
        if (header.words != nullptr)
            out += comment(header.words);
        for (int i = 0; i < SettingsTable::count(); ++i) {
            const SettingsTable::Row& row = SettingsTable::row(i);
            if (std::strcmp(row.section, header.name) != 0)
                continue;
            std::string line = std::string(row.name) + " = " + tomlValue(i, settings);
            if (row.words != nullptr) {
                line.resize(std::max(column, line.size() + 1), ' ');
                line += std::string("# ") + row.words;
            }
            out += line + "\n";
        }
    }
    return out;
}

std::string SettingsFile::keysHelp() {
    const KeyBindings defaults = KeyBindings::defaults();
    std::string text = "Keys (by default):\n";
    for (int i = 0; i < Actions::count; ++i) {
        const Action action = Actions::at(i);
        std::string keys = defaults.keyNames(action);
        keys.resize(std::max<size_t>(17, keys.size() + 1), ' ');
        text += "  " + keys + Actions::describe(action) + "\n";
    }
    text += "\nSettings: $XDG_CONFIG_HOME/kestrion/settings.toml (by default\n"
            "~/.config/kestrion/settings.toml) binds each action to keys of the player's own\n"
            "(the names above are the file's), turns up and down around, sets the volume,\n"
            "names a score server for --submit and turns the display's aids on and off;\n"
            "--write-settings writes it with the defaults, explained, where there is none.\n";
    return text;
}

int SettingsFile::writeDefaults(const std::string& path, std::FILE* out, std::FILE* err) {
    if (path.empty()) {
        std::fprintf(err, "kestrion: neither XDG_CONFIG_HOME nor HOME names a folder for the "
                          "settings\n");
        return 1;
    }
    std::error_code error;
    if (std::filesystem::symlink_status(path, error).type() !=
        std::filesystem::file_type::not_found) {
        std::fprintf(err,
                     "kestrion: %s is there already and is left as it is; remove or rename it "
                     "to write the defaults\n",
                     path.c_str());
        return 1;
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(err, "kestrion: cannot make %s: %s\n", folder.c_str(),
                     error.message().c_str());
        return 1;
    }
    // Never over a file that has appeared meanwhile: the player's settings are theirs.
    std::string problem;
    if (!SafeFile::write(path, SettingsFile::text(Settings()), SafeFile::neverReplace, &problem)) {
        std::fprintf(err, "kestrion: cannot write %s: %s\n", path.c_str(), problem.c_str());
        return 1;
    }
    std::fprintf(out, "Wrote the default settings to %s\n", path.c_str());
    return 0;
}
