// Settings: the player's choices: the keys of every action, up and down inverted or not, the
// volume, the score server the player sends games to, and the display's aids.
#include "settings/Settings.h"

#include "settings/SettingsTable.h"

Settings Settings::active;

Settings::Settings()
    : bindings(KeyBindings::defaults()), invertUpDown(false), volume(defaultVolume) {}

bool Settings::operator==(const Settings& o) const {
    return bindings == o.bindings && SettingsTable::same(*this, o);
}

Action Settings::steer(Action action) const {
    if (!invertUpDown)
        return action;
    if (action == Action::up)
        return Action::down;
    if (action == Action::down)
        return Action::up;
    return action;
}

bool Settings::serverUrl(const std::string& url) {
    if (url.empty())
        return true;
    if (url.size() > longestServer)
        return false;
    const size_t scheme = url.rfind("http://", 0) == 0 ? 7 : url.rfind("https://", 0) == 0 ? 8 : 0;
    if (scheme == 0 || url.size() == scheme)
        return false;
    for (const char c : url)
        if (c <= ' ' || c > '~')
            return false;
    return true;
}
