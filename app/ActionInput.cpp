// ActionInput: where every press becomes an action of the game: the keyboard's through the
// player's key bindings, gamepads' and touch buttons' directly, so a binding never moves them.
#include "app/ActionInput.h"

#include "app/DesktopShell.h"
#include "app/GameLauncher.h"
#include "app/GlutWindow.h"
#include "settings/Settings.h"

// While this is none, keys act through the bindings. Any other value diverts the next key that can
// be bound to rebinding, and pressKey sets it back to none before it reports.
Action ActionInput::rebound = Action::none;
void (*ActionInput::reboundDone)(Action, const Key&) = nullptr;

void ActionInput::pressCharacter(unsigned char key) {
    pressKey(Key::character(key));
}

void ActionInput::pressSpecial(int key) {
    pressKey(Key::specialKey(key));
}

void ActionInput::rebindNext(Action action, void (*done)(Action, const Key&)) {
    // An action without an index in Actions is stored as none, so the next key acts as usual and
    // done is not called.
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
    // Both fields are copied and cleared before done runs, so done may call rebindNext for another
    // action without having that request wiped out here.
    const Action action = rebound;
    void (*done)(Action, const Key&) = reboundDone;
    rebound = Action::none;
    reboundDone = nullptr;
    // Stays a default Key after Escape, which is how done learns that nothing was bound.
    Key bound;
    if (key != Key::named("Escape")) {
        Settings::active.bindings.bind(action, {key});
        bound = key;
        GameLauncher::keysChanged();
    }
    if (done != nullptr)
        done(action, bound);
}

// Works in two passes: actions that also answer during a replay return from the first switch, and
// the rest must get past the window and playerKeys check.
void ActionInput::press(Action action) {
    switch (action) {
    case Action::none:
        return;
    case Action::quit:
        DesktopShell::quitKey();
        return;
    case Action::fullScreen:
        DesktopShell::toggleFullScreen();
        return;
    case Action::picture:
        GameLauncher::takePicture();
        return;
    case Action::mute:
        GameLauncher::toggleMute();
        return;
    case Action::volumeDown:
        GameLauncher::changeVolume(-Settings::volumeStep);
        return;
    case Action::volumeUp:
        GameLauncher::changeVolume(Settings::volumeStep);
        return;
    default:
        break;
    }
    GlutWindow* window = GlutWindow::instance;
    if (window == nullptr || !GlutWindow::playerKeys)
        return;
    switch (action) {
    case Action::pause:
        GameLauncher::togglePause();
        return;
    case Action::newGame:
        GameLauncher::newGameWhenOver();
        return;
    case Action::help:
        GameLauncher::toggleHelp();
        return;
    default:
        break;
    }
    // An action that is no flight action falls outside the range test, which also keeps the write
    // inside keys.
    const int slot = Actions::slot(Settings::active.steer(action));
    if (slot >= 0 && slot < GlutWindow::keyCount && !window->paused)
        window->keys[slot] = 1;
}
