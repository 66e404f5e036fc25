// PlayMessages: where the lines the game writes as it is played go: standard error, or nowhere
// while a replay is checked.
#include "objects/PlayMessages.h"

std::FILE* PlayMessages::stream = stderr;

void PlayMessages::write(const char* text) {
    if (stream != nullptr)
        std::fputs(text, stream);
}
