// KeyBindings: which keys press which action; a key presses at most one action.
#pragma once

#include "settings/Actions.h"
#include "settings/Key.h"

#include <string>
#include <vector>

class KeyBindings {
public:
    // The game's own keys, as it has always had them.
    static KeyBindings defaults();

    // The action the key presses; Action::none for a key bound to nothing.
    Action actionOf(const Key& key) const;
    const std::vector<Key>& keysOf(Action action) const;
    // "Up, e"; "none" for an action without a key.
    std::string keyNames(Action action) const;

    // Gives the action exactly these keys (invalid keys and repeats are left out). A key that
    // pressed another action before is taken from it; the actions left with no key at all by
    // that are returned.
    std::vector<Action> bind(Action action, const std::vector<Key>& keys);

    bool operator==(const KeyBindings& o) const;

private:
    std::vector<Key> keys[Actions::count]; // each action's keys, in the order given
};
