// Gamepads: the game controllers plugged into the desktop, through SDL's game-controller support,
// pressing the game's actions as the keyboard's keys do, past the player's key bindings.
#pragma once

#include "input/KeyRepeat.h"

#include <vector>

struct _SDL_GameController;
struct _XDisplay;

class Gamepads {
public:
    // Thrust up, down, left, right, forwards, backwards; reverse, fire, continue, pause.
    static const int controlCount = 10;
    static const int pollInterval = 10; // milliseconds between two looks at the pads
    // milliseconds after an input device appears during a pause in which the pads are looked at
    // on the clock: SDL takes a new pad up only once the system has set its device up
    static const int deviceSettle = 2000;

    Gamepads() = default;
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;
    ~Gamepads();

    // Starts SDL's controller support and looks at the pads from a GLUT timer from now on; a
    // paused game then waits for its window or a pad's button (waitWhilePaused) instead. When SDL
    // cannot start, nothing happens and nothing is said: the game plays from the keyboard.
    void start();

    // Starts SDL's controller support alone (start without the timer); false when it cannot.
    bool open();
    // Lets every pad go and ends SDL's controller support; safe when never opened, and twice.
    void close();

    // Takes pads plugged in or out since the last look, then presses the actions of the controls
    // held now, at the moment nowMs (milliseconds, never running backwards).
    void poll(int nowMs);

    // Pads open now.
    int padCount() const { return static_cast<int>(pads.size()); }

    // One wait of a paused game, as GLUT's idle callback (after the frame's events and work): it
    // blocks until the window's connection has input for GLUT or a pad's button moves, and then
    // looks at the pads, so that Start goes on with the game. Only a pad that cannot be waited on
    // (one without an evdev device, or just after a device appeared) is looked at on the clock.
    // GLUT timers wait with it.
    void waitWhilePaused();
    // The time the next wait may take, in milliseconds: -1 when it needs no limit.
    int waitLimit(int nowMs) const;

private:
    static void timerCallback(int value);
    static void waitCallback();
    static Gamepads* polled; // the object the GLUT timer looks at, or null

    void add(int deviceIndex);
    void remove(int instanceId);

    bool opened = false;
    std::vector<_SDL_GameController*> pads; // open pads, in the order they came
    std::vector<int> padFiles; // each pad's evdev device, read by a paused game's wait; -1 for none
    int deviceWatch = -1;      // inotify on the input devices' folder, or -1
    int settleUntilMs = 0; // milliseconds: till then a paused game looks at the pads on the clock
    _XDisplay* display = nullptr;    // the window's connection to the X server; null before start
    bool tapped[controlCount] = {};  // a button went down and maybe up since the last look
    KeyRepeat repeats[controlCount]; // one for each control, over all pads
};
