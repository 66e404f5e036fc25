// SettingsTable: every setting but the keys, a row each, in the order of the file and the page.
#include "settings/SettingsTable.h"

#include "settings/Settings.h"

#include <cstdlib>
#include <cstring>

namespace {

// Two constant arrays drive everything here: the sections, and the rows, each tying a section and
// name to a kind and to a function that yields the address of the matching Settings member.
// Callers turn a section and name into an index with find(), then read through value() or write
// through a setter, which checks the kind and the value before it touches the settings. set()
// takes text and routes it to the setter of the row's kind. The arrays never change, so the only
// state written is the Settings object a caller passes in.
const SettingsTable::Section sections[] = {
    {"controls", "true: up and down trade places, on the keys, the gamepad's stick and d-pad and\n"
                 "the touch buttons alike."},
    {"sound", "The master volume in percent, 0 to 100; the mute and volume keys change it while\n"
              "the game runs, until it ends."},
    {"scores",
     "The score server that kestrion --submit sends a game to when no --server is given,\n"
     "and that the browser's page offers to send ended games to: \"http://HOST:PORT\".\n"
     "\"\" names none, and the game sends nothing anywhere."},
    {"display", "What the display shows besides the crosshair and the corners' text; false hides\n"
                "it."},
};

using Kind = SettingsTable::Kind;

// The last three fields are the flag, number and text accessors, in that order, and a row fills
// just the one its kind uses. value() and the setters pick the accessor by kind and call it
// without a null test, so a kind paired with the wrong accessor would call a null pointer.
const SettingsTable::Row rows[] = {
    {"controls", "invert_up_down", Kind::flag, nullptr, [](Settings& s) { return &s.invertUpDown; },
     nullptr, nullptr},
    {"sound", "volume", Kind::percent, nullptr, nullptr, [](Settings& s) { return &s.volume; },
     nullptr},
    {"scores", "server", Kind::address, nullptr, nullptr, nullptr,
     [](Settings& s) { return &s.scoreServer; }},
    {"display", "markers", Kind::flag,
     "a mark round each enemy ship in view, an arrow at the edge for each out of it",
     [](Settings& s) { return &s.display.markers; }, nullptr, nullptr},
    {"display", "radar", Kind::flag, "the radar of the space round the ship, at the bottom",
     [](Settings& s) { return &s.display.radar; }, nullptr, nullptr},
    {"display", "lead", Kind::flag, "where to aim to hit the enemy ship nearest the crosshair",
     [](Settings& s) { return &s.display.lead; }, nullptr, nullptr},
    {"display", "warnings", Kind::flag, "enemy photons coming near, at the edge they come from",
     [](Settings& s) { return &s.display.warnings; }, nullptr, nullptr},
};

constexpr int rowCount = static_cast<int>(sizeof rows / sizeof rows[0]);
constexpr int sectionTotal = static_cast<int>(sizeof sections / sizeof sections[0]);

// Reading through the row's function, which asks for a settings object it may change.
Settings& readable(const Settings& settings) {
    // Casting away const is acceptable only because value(), the sole caller, reads through the
    // pointer it gets and never writes.
    return const_cast<Settings&>(settings);
}

} // namespace

int SettingsTable::sectionCount() {
    return sectionTotal;
}

const SettingsTable::Section& SettingsTable::section(int index) {
    return sections[index];
}

int SettingsTable::count() {
    return rowCount;
}

const SettingsTable::Row& SettingsTable::row(int index) {
    return rows[index];
}

// Callers must test for -1 before handing the result to row(), value() or the typed setters, which
// index the array directly; set() alone checks the range.
int SettingsTable::find(const std::string& section, const std::string& name) {
    for (int i = 0; i < rowCount; ++i)
        if (section == rows[i].section && name == rows[i].name)
            return i;
    return -1;
}

bool SettingsTable::hasSection(const std::string& name) {
    for (const Section& s : sections)
        if (name == s.name)
            return true;
    return false;
}

const char* SettingsTable::kindName(Kind kind) {
    static const char* const names[] = {"flag", "percent", "address"}; // in the order of Kind
    return names[static_cast<int>(kind)];
}

std::string SettingsTable::value(int index, const Settings& settings) {
    const Row& r = rows[index];
    Settings& s = readable(settings);
    switch (r.kind) {
    case Kind::flag:
        return *r.flag(s) ? "true" : "false";
    case Kind::percent:
        return std::to_string(*r.number(s));
    case Kind::address:
        return *r.text(s);
    }
    return "";
}

bool SettingsTable::setFlag(int index, Settings& settings, bool value) {
    if (rows[index].kind != Kind::flag)
        return false;
    *rows[index].flag(settings) = value;
    return true;
}

bool SettingsTable::setNumber(int index, Settings& settings, std::int64_t value) {
    // The range is tested on the 64-bit value before the cast narrows it: 4294967336 would
    // otherwise turn into 40 in a 32-bit int and pass.
    if (rows[index].kind != Kind::percent || value < 0 || value > Settings::maxVolume)
        return false;
    *rows[index].number(settings) = static_cast<int>(value);
    return true;
}

bool SettingsTable::setText(int index, Settings& settings, const std::string& value) {
    if (rows[index].kind != Kind::address || !Settings::serverUrl(value))
        return false;
    *rows[index].text(settings) = value;
    return true;
}

bool SettingsTable::set(int index, Settings& settings, const std::string& text) {
    if (index < 0 || index >= rowCount)
        return false;
    switch (rows[index].kind) {
    case Kind::flag:
        if (text != "true" && text != "false")
            return false;
        return setFlag(index, settings, text == "true");
    case Kind::percent: {
        // Digits alone, and few enough that the number cannot overflow.
        if (text.empty() || text.size() > 3 ||
            text.find_first_not_of("0123456789") != std::string::npos)
            return false;
        // Three digits still allow 999, so the upper limit is left to setNumber(); "007" arrives
        // there as 7.
        return setNumber(index, settings, std::atoi(text.c_str()));
    }
    case Kind::address:
        return setText(index, settings, text);
    }
    return false;
}

// Compares the settings as text, row by row, so anything without a row, such as a key binding,
// makes no difference here.
bool SettingsTable::same(const Settings& a, const Settings& b) {
    for (int i = 0; i < rowCount; ++i)
        if (value(i, a) != value(i, b))
            return false;
    return true;
}
