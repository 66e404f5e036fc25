// ActionInput: where every device's press becomes an action of the game: the keyboard's through
// the player's key bindings, pads' and touch buttons' directly, so a binding never moves them.
#include "input/ActionInput.h"

#include "settings/Settings.h"

void (*ActionInput::answers[Actions::count])() = {};
void (*ActionInput::pressSlot)(int) = nullptr;
void (*ActionInput::keysChanged)() = nullptr;
Action ActionInput::rebound = Action::none;
void (*ActionInput::reboundDone)(Action, const Key&) = nullptr;

void ActionInput::pressCharacter(unsigned char key) {
    pressKey(Key::character(key));
}

void ActionInput::pressSpecial(int key) {
    pressKey(Key::specialKey(key));
}

void ActionInput::answer(Action action, void (*handler)()) {
    const int index = Actions::indexOf(action);
    if (index >= 0)
        answers[index] = handler;
}

void ActionInput::rebindNext(Action action, void (*done)(Action, const Key&)) {
    rebound = Actions::indexOf(action) >= 0 ? action : Action::none;
    reboundDone = done;
}

void ActionInput::pressKey(const Key& key) {
    if (rebound == Action::none) {
        press(Settings::active.bindings.actionOf(key));
        return;
    }
    // A modifier (Shift on its way to '+') is no key to bind: the next one may be.
    if (!key.valid())
        return;
    const Action action = rebound;
    void (*done)(Action, const Key&) = reboundDone;
    rebound = Action::none;
    reboundDone = nullptr;
    Key bound;
    if (key != Key::named("Escape")) {
        Settings::active.bindings.bind(action, {key});
        bound = key;
        if (keysChanged != nullptr)
            keysChanged();
    }
    if (done != nullptr)
        done(action, bound);
}

void ActionInput::press(Action action) {
    const int index = Actions::indexOf(action);
    if (index < 0)
        return;
    const int slot = Actions::slot(Settings::active.steer(action));
    if (slot >= 0) {
        if (pressSlot != nullptr)
            pressSlot(slot);
        return;
    }
    if (answers[index] != nullptr)
        answers[index]();
}
