// PausedWait: how a paused game waits without looking at anything on a clock: until the window's
// connection has input, a pad's button moves, or an input device comes or goes.
#pragma once

#include <vector>

class PausedWait {
public:
    // What ended a wait; all false when its time ran out.
    struct Woken {
        bool window = false;  // the window's connection has input for GLUT
        bool pads = false;    // a pad's button went down or up, or its device failed
        bool devices = false; // an input device appeared or went
    };

    // Waits until windowFile is readable, a button's event arrives on one of padFiles (the pads'
    // evdev devices), or deviceFile (inotify on the input devices' folder) has news, for at most
    // timeoutMs milliseconds (negative: with no limit). What the pads' and devices' files hold is
    // read, so that one event wakes once; sticks and triggers moving alone do not end the wait. A
    // pad's file whose device failed is closed and set to -1; files of -1 are left out.
    static Woken wait(int windowFile, std::vector<int>& padFiles, int deviceFile, int timeoutMs);

    // Reads every input event waiting on an evdev device's file (opened not to block); true when
    // one was a button's, or events were lost.
    static bool buttonMoved(int padFile);
};
