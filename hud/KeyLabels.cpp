// KeyLabels: the names of the keys the display tells the player to press, as the player's
// settings bind them; the game's own keys until the settings say otherwise.
#include "hud/KeyLabels.h"

std::string KeyLabels::continueKey = "s";
std::string KeyLabels::newGameKey = "Enter";
