// KeyBindings: which keys press which action; a key presses at most one action.
#include "settings/KeyBindings.h"

#include <algorithm>

// Holds a list of keys for each action, at the action's index, and finds a pressed key by
// searching the lists in turn. bind() is the one place that changes them: it takes a key from the
// other actions before giving it, so a key stands in one list at most and the first match in
// actionOf() is the only one. defaults() starts from empty lists and binds action by action.
KeyBindings KeyBindings::defaults() {
    KeyBindings bindings;
    for (int i = 0; i < Actions::count; ++i) {
        std::vector<Key> keys;
        for (const std::string& name : Actions::defaultKeys(Actions::at(i)))
            keys.push_back(Key::named(name));
        bindings.bind(Actions::at(i), keys);
    }
    return bindings;
}

Action KeyBindings::actionOf(const Key& key) const {
    if (!key.valid())
        return Action::none;
    for (int i = 0; i < Actions::count; ++i)
        if (std::find(keys[i].begin(), keys[i].end(), key) != keys[i].end())
            return Actions::at(i);
    return Action::none;
}

const std::vector<Key>& KeyBindings::keysOf(Action action) const {
    // Outlives the call, since a reference to it is returned.
    static const std::vector<Key> noKeys;
    const int i = Actions::indexOf(action);
    return i >= 0 ? keys[i] : noKeys;
}

std::string KeyBindings::keyNames(Action action) const {
    std::string text;
    for (const Key& key : keysOf(action))
        text += (text.empty() ? "" : ", ") + key.name();
    return text.empty() ? "none" : text;
}

std::vector<Action> KeyBindings::bind(Action action, const std::vector<Key>& given) {
    std::vector<Action> emptied;
    const int index = Actions::indexOf(action);
    if (index < 0)
        return emptied;
    std::vector<Key> kept;
    for (const Key& key : given)
        if (key.valid() && std::find(kept.begin(), kept.end(), key) == kept.end())
            kept.push_back(key);
    for (int i = 0; i < Actions::count; ++i) {
        // An action that had no key before is skipped, so it is not reported as emptied by this
        // call.
        if (i == index || keys[i].empty())
            continue;
        auto taken = [&kept](const Key& key) {
            return std::find(kept.begin(), kept.end(), key) != kept.end();
        };
        keys[i].erase(std::remove_if(keys[i].begin(), keys[i].end(), taken), keys[i].end());
        if (keys[i].empty())
            emptied.push_back(Actions::at(i));
    }
    // Replaces the old list whole; with nothing kept, the action ends without a key.
    keys[index] = kept;
    return emptied;
}

bool KeyBindings::operator==(const KeyBindings& o) const {
    return std::equal(keys, keys + Actions::count, o.keys);
}
