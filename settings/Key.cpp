// Key: one key of the keyboard as the window reports it, a character or a GLUT special key, named
// as the settings file names it.
#include "settings/Key.h"

#include "settings/LetterCase.h"

#include <GL/glut.h>

namespace {

// Brings the codes the window reports and the words of the settings file to one form of key, so
// that a press and a binding compare equal. character() and specialKey() take codes, named() takes
// text, and name() turns a key back into text; the table here serves both directions. Input that
// fits no key becomes the default Key, whose code of -1 makes valid() false.
const int backspace = 8, tab = 9, enter = 13, escape = 27, space = 32, del = 127; // characters
// freeglut's and the browser's codes for two keys that X11 sends as characters.
const int specialDelete = 111, specialBackspace = 120;

// name() returns the first row that matches, so the order counts: code 13 is written "Enter",
// while "Return" is only read.
const struct {
    const char* name;
    int code;
    bool special;
} named_[] = {
    {"Space", space, false},
    {"Enter", enter, false},
    {"Return", enter, false},
    {"Tab", tab, false},
    {"Escape", escape, false},
    {"Esc", escape, false},
    {"Backspace", backspace, false},
    {"Delete", del, false},
    {"Up", GLUT_KEY_UP, true},
    {"Down", GLUT_KEY_DOWN, true},
    {"Left", GLUT_KEY_LEFT, true},
    {"Right", GLUT_KEY_RIGHT, true},
    {"PageUp", GLUT_KEY_PAGE_UP, true},
    {"PageDown", GLUT_KEY_PAGE_DOWN, true},
    {"Home", GLUT_KEY_HOME, true},
    {"End", GLUT_KEY_END, true},
    {"Insert", GLUT_KEY_INSERT, true},
};

bool sameWord(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (LetterCase::lower(static_cast<unsigned char>(a[i])) !=
            LetterCase::lower(static_cast<unsigned char>(b[i])))
            return false;
    // Both words must end together, or "Esc" would pass for "Escape".
    return i == a.size() && b[i] == '\0';
}

Key make(int code, bool special) {
    Key k;
    k.code = code;
    k.special = special;
    return k;
}

} // namespace

Key Key::character(unsigned char c) {
    if (c == backspace || c == tab || c == enter || c == escape || c == del ||
        (c >= space && c < del))
        return make(LetterCase::lower(c), false);
    return Key();
}

// Delete and Backspace become their character codes here, so one binding answers whichever way
// they arrive: 111 gives the same key as character 127.
Key Key::specialKey(int code) {
    if (code == specialDelete)
        return make(del, false);
    if (code == specialBackspace)
        return make(backspace, false);
    const bool function = code >= GLUT_KEY_F1 && code <= GLUT_KEY_F12;
    const bool navigation = code >= GLUT_KEY_LEFT && code <= GLUT_KEY_INSERT;
    return function || navigation ? make(code, true) : Key();
}

Key Key::named(const std::string& name) {
    // A lone space is left out and ends as no key; it has to be written "Space".
    if (name.size() == 1 && name[0] > space && name[0] < del)
        return character(static_cast<unsigned char>(name[0]));
    for (const auto& n : named_)
        if (sameWord(name, n.name))
            return make(n.code, n.special);
    if (name.size() >= 2 && name.size() <= 3 && (name[0] == 'F' || name[0] == 'f')) {
        int number = 0;
        for (size_t i = 1; i < name.size(); ++i) {
            if (name[i] < '0' || name[i] > '9')
                return Key();
            number = number * 10 + (name[i] - '0');
        }
        // "F12" gives 1 * 10 + 2 = 12, so GLUT_KEY_F1 + 11; "F0", "F01" and "F13" are no keys.
        if (name[1] != '0' && number >= 1 && number <= 12)
            return make(GLUT_KEY_F1 + number - 1, true);
    }
    return Key();
}

std::string Key::name() const {
    if (!valid())
        return "";
    for (const auto& n : named_)
        if (n.code == code && n.special == special)
            return n.name;
    // specialKey() and named() make no special keys beyond the table's but F1 to F12.
    if (special)
        return "F" + std::to_string(code - GLUT_KEY_F1 + 1);
    return std::string(1, static_cast<char>(code));
}
