// KeyLabels: the names of the keys the display tells the player to press, as the player's
// settings bind them; the game's own keys until the settings say otherwise.
#pragma once

#include <string>

class KeyLabels {
public:
    static std::string continueKey; // "s": goes on after a death
    static std::string newGameKey;  // "Enter": a new game once the game is over
};
