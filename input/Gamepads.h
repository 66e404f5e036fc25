// Gamepads: the game controllers plugged into the desktop, through SDL's game-controller support,
// pressing the game's actions as the keyboard's keys do, past the player's key bindings.
#pragma once

#include "input/KeyRepeat.h"

#include <vector>

struct _SDL_GameController;

class Gamepads {
public:
    // Thrust up, down, left, right, forwards, backwards; reverse, fire, continue, pause.
    static const int controlCount = 10;
    static const int pollInterval = 10; // milliseconds between two looks at the pads

    Gamepads() = default;
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;
    ~Gamepads();

    // Starts SDL's controller support and looks at the pads from a GLUT timer from now on. When
    // SDL cannot start, nothing happens and nothing is said: the game plays from the keyboard.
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

private:
    static void timerCallback(int value);
    static Gamepads* polled; // the object the GLUT timer looks at, or null

    void add(int deviceIndex);
    void remove(int instanceId);

    bool opened = false;
    std::vector<_SDL_GameController*> pads; // open pads, in the order they came
    bool tapped[controlCount] = {};         // a button went down and maybe up since the last look
    KeyRepeat repeats[controlCount];        // one for each control, over all pads
};
