// MuteOption: whether the player asked for silence, with --mute or the KESTRION_MUTE variable.
#pragma once

class MuteOption {
public:
    // The rule for the variable's value; null means unset.
    static bool mutedBy(const char* environmentValue);
    // --mute given, or the variable set to anything but "" or "0".
    static bool muted(bool muteOption);
};
