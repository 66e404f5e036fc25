// KeyRepeat: the presses a held control gives, as a held key gives them: one at once, then after a
// pause a steady run until it is let go.
#pragma once

class KeyRepeat {
public:
    // X's default auto-repeat, so a held button plays as a held key does.
    static const int delay = 660;   // milliseconds from the first press to the first repeat
    static const int interval = 40; // milliseconds between repeats, 25 a second

    // Whether a press is due at nowMs for a control that is held, or not, at that moment; nowMs
    // never runs backwards from one call to the next.
    bool press(bool held, int nowMs);

private:
    bool holding = false; // held at the previous call
    int dueMs = 0;        // milliseconds: when the next repeat is due, while holding
};
