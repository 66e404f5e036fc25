// SettingsTable: every setting but the keys, a row each: where the settings file has it, what it
// holds, what the file and the page say of it, and where Settings keeps it. The file's reader and
// writer, equality and the page's dialog all go through it: a new setting is a row and its use.
#pragma once

#include <cstdint>
#include <string>

class Settings;

class SettingsTable {
public:
    enum class Kind {
        flag,    // true or false
        percent, // a whole number from 0 to 100
        address, // "" or a score server's URL (Settings::serverUrl)
    };

    // A section of the file ("[sound]") and the comment under its header; null for none.
    struct Section {
        const char* name;
        const char* words;
    };

    struct Row {
        const char* section; // the file's [section]
        const char* name;    // the setting's name in it ("volume")
        Kind kind;
        const char* words; // what it does, beside it in the file and in the page; null for none
        // Where Settings keeps it: the one of its kind.
        bool* (*flag)(Settings&);
        int* (*number)(Settings&);
        std::string* (*text)(Settings&);
    };

    static int sectionCount();
    static const Section& section(int index); // index in 0..sectionCount()-1
    static int count();
    static const Row& row(int index); // index in 0..count()-1
    // The row of a section's setting, or -1.
    static int find(const std::string& section, const std::string& name);
    static bool hasSection(const std::string& name);

    // The kind's name for the page ("flag").
    static const char* kindName(Kind kind);

    // The setting as text: "true", "40", the URL itself.
    static std::string value(int index, const Settings& settings);
    // Sets it from a value of its kind; false, changing nothing, for one it cannot take.
    static bool setFlag(int index, Settings& settings, bool value);
    static bool setNumber(int index, Settings& settings, std::int64_t value);
    static bool setText(int index, Settings& settings, const std::string& value);
    // From text as value() writes it, as the page hands it back.
    static bool set(int index, Settings& settings, const std::string& text);

    // Every row alike in both.
    static bool same(const Settings& a, const Settings& b);
};
