// MuteOption: whether the player asked for silence, with --mute or the KESTRION_MUTE variable.
#include "app/MuteOption.h"

#include <cstdlib>
#include <cstring>

bool MuteOption::take(int& argc, char** argv) {
    bool muted = false;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && argv[i] != nullptr && std::strcmp(argv[i], "--mute") == 0)
            muted = true;
        else
            argv[kept++] = argv[i];
    }
    if (kept < argc)
        argv[kept] = nullptr;
    argc = kept;
    return muted || mutedBy(std::getenv("KESTRION_MUTE"));
}

bool MuteOption::mutedBy(const char* value) {
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}
