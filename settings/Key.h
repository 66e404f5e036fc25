// Key: one key of the keyboard as the window reports it, a character or a GLUT special key, named
// as the settings file names it.
#pragma once

#include <string>

class Key {
public:
    int code;     // the character (letters in lower case) or the GLUT special-key code; -1 for none
    bool special; // code is a GLUT special key (an arrow, F1, ...)

    Key() : code(-1), special(false) {}

    // The key that sent this character or special code. Letters come out in lower case, so a
    // binding answers with Caps Lock or Shift held; keys that cannot be bound (control
    // characters, modifiers, codes no key has) come out as none.
    static Key character(unsigned char c);
    static Key specialKey(int code);
    // The key a settings name names: a printable character as itself ("q", "+", letters in
    // either case), or a name in any case ("Space", "Enter", "Escape", "F1", "Up", "PageDown",
    // ...). none when the name names no key that can be bound.
    static Key named(const std::string& name);

    bool valid() const { return code >= 0; }
    // The name the settings file and the help screen use: "q", "Space", "F11".
    std::string name() const;

    bool operator==(const Key& o) const { return code == o.code && special == o.special; }
    bool operator!=(const Key& o) const { return !(*this == o); }
};
