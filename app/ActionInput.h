// ActionInput: where every press becomes an action of the game: the keyboard's through the
// player's key bindings, gamepads' and touch buttons' directly, so a binding never moves them.
#pragma once

#include "settings/Actions.h"
#include "settings/Key.h"

class ActionInput {
public:
    // The keyboard's callbacks: the action the key is bound to, or nothing.
    static void pressCharacter(unsigned char key);
    static void pressSpecial(int key);

    // An action pressed once. Flight actions set their slot of the key table, which the next
    // frame takes (and a replay records), unless the game is paused or a replay drives it; up
    // and down trade places when the settings invert them. The others act on the whole game at
    // once: while a replay plays only quitting, full screen, the picture and the sound answer.
    static void press(Action action);

    // The next key pressed that can be bound is bound to the action in the active settings
    // instead of acting (the page's settings dialog rebinds so); Escape leaves the bindings as
    // they were. Then done is called with the action and the key bound (none after Escape).
    static void rebindNext(Action action, void (*done)(Action action, const Key& key));
    static bool rebinding() { return rebound != Action::none; }

private:
    static void pressKey(const Key& key);

    static Action rebound;                          // the action the next key goes to, or none
    static void (*reboundDone)(Action, const Key&); // told when it is bound
};
