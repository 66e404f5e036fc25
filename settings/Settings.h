// Settings: the player's choices: the keys of every action, up and down inverted or not, the
// volume, the score server the player sends games to, and the display's aids. Every setting but
// the keys is a row of the settings table, which reads, writes and compares it.
#pragma once

#include "settings/KeyBindings.h"

#include <string>
#include <vector>

class Settings {
public:
    // The display's aids, each the player's choice; all on unless the settings say otherwise.
    // What each shows is said where the settings table names it.
    struct DisplayAids {
        bool markers = true;
        bool radar = true;
        bool lead = true;
        bool warnings = true;
    };

    static constexpr int maxVolume = 100;         // percent
    static constexpr int volumeStep = 10;         // percent, one press of a volume key
    static constexpr int defaultVolume = 100;     // percent: as loud as the game has always been
    static constexpr size_t longestServer = 2048; // characters of a score server's URL

    KeyBindings bindings;
    bool invertUpDown;       // the keys, buttons and sticks of up press down and those of down up
    int volume;              // master volume, percent of full, 0 to maxVolume
    std::string scoreServer; // the score server's URL (http:// or https://); empty: none, and
                             // nothing is ever sent
    DisplayAids display;     // the [display] section

    // What the settings file these were read from got wrong, one entry a line of the file in its
    // order (line 0: the file as a whole), for the display to show at the start of a game, which
    // may have no terminal for the error stream. Not a setting: never written, no part of ==.
    struct Mistake {
        unsigned line;
        std::string problem; // as the error stream has it after the file's name and line
    };
    std::vector<Mistake> mistakes;

    Settings();

    // The action a press of the given one becomes: with up and down inverted, the one opposite.
    Action steer(Action action) const;

    // Whether url can name a score server: empty (none), or http:// or https:// followed by at
    // least one character, all of them printable ASCII but the space, at most longestServer.
    static bool serverUrl(const std::string& url);

    // The same keys, and the same value in every row of the settings table.
    bool operator==(const Settings& o) const;

    // The settings the running game plays by: the defaults until the settings file is read.
    static Settings active;
};
