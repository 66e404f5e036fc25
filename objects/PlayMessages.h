// PlayMessages: where the lines the game writes as it is played go: standard error, or nowhere
// while a replay is checked.
#pragma once

#include <cstdio>

class PlayMessages {
public:
    static std::FILE* stream; // standard error by default; null: the lines go nowhere

    static void write(const char* text);
};
