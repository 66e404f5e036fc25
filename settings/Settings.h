// Settings: the player's choices: the keys of every action, up and down inverted or not, and the
// volume.
#pragma once

#include "settings/KeyBindings.h"

class Settings {
public:
    static constexpr int maxVolume = 100;     // percent
    static constexpr int volumeStep = 10;     // percent, one press of a volume key
    static constexpr int defaultVolume = 100; // percent: as loud as the game has always been

    KeyBindings bindings;
    bool invertUpDown; // the keys, buttons and sticks of up press down and those of down up
    int volume;        // master volume, percent of full, 0 to maxVolume

    Settings();

    // The action a press of the given one becomes: with up and down inverted, the one opposite.
    Action steer(Action action) const;

    bool operator==(const Settings& o) const {
        return bindings == o.bindings && invertUpDown == o.invertUpDown && volume == o.volume;
    }

    // The settings the running game plays by: the defaults until the settings file is read.
    static Settings active;
};
