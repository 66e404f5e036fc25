// MuteOption: whether the player asked for silence, with --mute or the KESTRION_MUTE variable.
#include "app/MuteOption.h"

#include <cstdlib>
#include <cstring>

bool MuteOption::mutedBy(const char* value) {
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

bool MuteOption::muted(bool muteOption) {
    return muteOption || mutedBy(std::getenv("KESTRION_MUTE"));
}
