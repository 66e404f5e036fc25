// ActionInput: where every device's press becomes an action of the game: the keyboard's through
// the player's key bindings, pads' and touch buttons' directly, so a binding never moves them.
#pragma once

#include "settings/Actions.h"
#include "settings/Key.h"

class ActionInput {
public:
    // The keyboard's entry points: the action the key is bound to, or nothing.
    static void pressCharacter(unsigned char key);
    static void pressSpecial(int key);

    // An action pressed once. A flight action goes to its slot of the key table through
    // pressSlot (up and down trade places when the settings invert them); any other goes to
    // what answers it (answer), at once.
    static void press(Action action);

    // What answers an action on the whole game (pause, help, the sound, quitting), set by whoever
    // runs the game; an action nothing answers does nothing.
    static void answer(Action action, void (*handler)());
    // Where a flight action's slot is pressed: the window's key table, which decides whether it
    // takes it (not while paused, nor while a replay drives the game); null: nowhere.
    static void (*pressSlot)(int slot);
    // Told when a key has been bound anew, so that the display names the new keys.
    static void (*keysChanged)();

    // The next key pressed that can be bound is bound to the action in the active settings
    // instead of acting (the page's settings dialog rebinds so); Escape leaves the bindings as
    // they were. Then done is called with the action and the key bound (none after Escape).
    static void rebindNext(Action action, void (*done)(Action action, const Key& key));
    static bool rebinding() { return rebound != Action::none; }

private:
    static void pressKey(const Key& key);

    static void (*answers[Actions::count])();       // by the action's index; null: nothing answers
    static Action rebound;                          // the action the next key goes to, or none
    static void (*reboundDone)(Action, const Key&); // told when it is bound
};
