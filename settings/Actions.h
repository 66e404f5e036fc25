// Actions: what the player can ask of the game, each with its name in the settings file, its
// words on the help screen and its default keys.
#pragma once

#include <string>
#include <vector>

// The order is the order of the settings file, the help screen and --help.
enum class Action {
    forwards,
    backwards,
    down,
    up,
    left,
    right,
    reverse,
    fire,
    continueGame,
    pause,
    newGame,
    fullScreen,
    picture,
    quit,
    mute,
    volumeDown,
    volumeUp,
    help,
    none // no action: an unbound key
};

class Actions {
public:
    static constexpr int count = static_cast<int>(Action::none);

    static Action at(int index); // Action::none outside 0..count-1
    static int indexOf(Action action);

    // The name in the settings file ("new_game"); null for none.
    static const char* name(Action action);
    // What it does, a few words for the help screen, --help and the page ("fire a photon").
    static const char* describe(Action action);
    // The names of its keys when no settings say otherwise, as the settings file writes them.
    static std::vector<std::string> defaultKeys(Action action);
    // The slot of the window's key table it sets, for the actions that fly the ship (which the
    // frame cycle reads and replays record); -1 for those that act on the whole game at once.
    static int slot(Action action);

    // The action of a settings name; Action::none when there is none.
    static Action named(const std::string& name);
};
