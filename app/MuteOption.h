// MuteOption: whether the player asked for silence, with --mute or the KESTRION_MUTE variable.
#pragma once

class MuteOption {
public:
    // Removes every "--mute" from the arguments (GLUT would otherwise complain of it) and says
    // whether there was one, or whether KESTRION_MUTE is set to anything but "" or "0".
    static bool take(int& argc, char** argv);
    // The rule for the variable's value; null means unset.
    static bool mutedBy(const char* environmentValue);
};
