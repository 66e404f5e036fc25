// Actions: what the player can ask of the game, each with its name in the settings file, its
// words on the help screen and its default keys.
#include "settings/Actions.h"

#include <GL/glut.h>

namespace {

const int wholeGame = -1; // no key-table slot: the action is answered at once
const int maxDefaultKeys = 3;

struct ActionInfo {
    Action action;
    const char* name;
    const char* description;
    const char* keys[maxDefaultKeys]; // null after the last
    int slot;
};

// Plain constants, made before any code runs, so the settings made at start-up can read them. The
// only place that names the key-table slots of the flight actions: the player's controls read them
// here. The keys are those the game has always had. The arrows' slots of the key table are also
// those of 'e', 'g', 'd' and 'f', which have always steered with them, so they stay bound beside
// them.
const ActionInfo table[] = {
    {Action::forwards, "forwards", "thrust forwards", {"q"}, 'q'},
    {Action::backwards, "backwards", "thrust backwards", {"a"}, 'a'},
    {Action::down, "down", "thrust down", {"Up", "e"}, GLUT_KEY_UP},
    {Action::up, "up", "thrust up", {"Down", "g"}, GLUT_KEY_DOWN},
    {Action::left, "left", "thrust left", {"Left", "d"}, GLUT_KEY_LEFT},
    {Action::right, "right", "thrust right", {"Right", "f"}, GLUT_KEY_RIGHT},
    {Action::reverse, "reverse", "reverse the direction of flight", {"w"}, 'w'},
    {Action::fire, "fire", "fire a photon torpedo", {"Space"}, ' '},
    {Action::continueGame, "continue", "continue after a death", {"s"}, 's'},
    {Action::pause, "pause", "pause and go on", {"p"}, wholeGame},
    {Action::newGame, "new_game", "a new game once the game is over", {"Enter"}, wholeGame},
    {Action::fullScreen, "full_screen", "full screen on and off", {"F11"}, wholeGame},
    {Action::picture, "picture", "save a picture of the window", {"F12"}, wholeGame},
    {Action::quit, "quit", "quit", {"Escape"}, wholeGame},
    {Action::mute, "mute", "sound off and on", {"m"}, wholeGame},
    {Action::volumeDown, "volume_down", "sound softer", {"-"}, wholeGame},
    {Action::volumeUp, "volume_up", "sound louder", {"+", "="}, wholeGame},
    {Action::help, "help", "these keys (pauses the game)", {"F1"}, wholeGame},
};
static_assert(sizeof table / sizeof table[0] == Actions::count, "one line for each action");

const ActionInfo* infoOf(Action action) {
    const int i = static_cast<int>(action);
    return i >= 0 && i < Actions::count ? &table[i] : nullptr;
}

} // namespace

Action Actions::at(int index) {
    return index >= 0 && index < count ? table[index].action : Action::none;
}

int Actions::indexOf(Action action) {
    return infoOf(action) != nullptr ? static_cast<int>(action) : -1;
}

const char* Actions::name(Action action) {
    const ActionInfo* info = infoOf(action);
    return info != nullptr ? info->name : nullptr;
}

const char* Actions::describe(Action action) {
    const ActionInfo* info = infoOf(action);
    return info != nullptr ? info->description : "";
}

std::vector<std::string> Actions::defaultKeys(Action action) {
    std::vector<std::string> keys;
    if (const ActionInfo* info = infoOf(action))
        for (const char* key : info->keys)
            if (key != nullptr)
                keys.push_back(key);
    return keys;
}

int Actions::slot(Action action) {
    const ActionInfo* info = infoOf(action);
    return info != nullptr ? info->slot : wholeGame;
}

Action Actions::named(const std::string& name) {
    for (const ActionInfo& info : table)
        if (name == info.name)
            return info.action;
    return Action::none;
}
