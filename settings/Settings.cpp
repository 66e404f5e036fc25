// Settings: the player's choices: the keys of every action, up and down inverted or not, and the
// volume.
#include "settings/Settings.h"

Settings Settings::active;

Settings::Settings()
    : bindings(KeyBindings::defaults()), invertUpDown(false), volume(defaultVolume) {}

Action Settings::steer(Action action) const {
    if (!invertUpDown)
        return action;
    if (action == Action::up)
        return Action::down;
    if (action == Action::down)
        return Action::up;
    return action;
}
