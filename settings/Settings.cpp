// Settings: the player's choices: the keys of every action, up and down inverted or not, the
// volume, the score server the player sends games to, and the display's aids.
#include "settings/Settings.h"

Settings Settings::active;

namespace {

// The display's aids in the order of the file and the page, each with its name and its words.
const struct {
    const char* name;
    const char* words;
    bool Settings::DisplayAids::*flag;
} aids[Settings::DisplayAids::count] = {
    {"markers", "a mark round each enemy ship in view, an arrow at the edge for each out of it",
     &Settings::DisplayAids::markers},
    {"radar", "the radar of the space round the ship, at the bottom",
     &Settings::DisplayAids::radar},
    {"lead", "where to aim to hit the enemy ship nearest the crosshair",
     &Settings::DisplayAids::lead},
    {"warnings", "enemy photons coming near, at the edge they come from",
     &Settings::DisplayAids::warnings},
};

} // namespace

const char* Settings::DisplayAids::name(int index) {
    return index >= 0 && index < count ? aids[index].name : nullptr;
}

const char* Settings::DisplayAids::describe(int index) {
    return index >= 0 && index < count ? aids[index].words : nullptr;
}

bool& Settings::DisplayAids::at(int index) {
    return this->*aids[index].flag;
}

bool Settings::DisplayAids::at(int index) const {
    return this->*aids[index].flag;
}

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
