// KeyRepeat: the presses a held control gives, as a held key gives them: one at once, then after a
// pause a steady run until it is let go.
#include "input/KeyRepeat.h"

bool KeyRepeat::press(bool held, int nowMs) {
    if (!held) {
        holding = false;
        return false;
    }
    if (!holding) {
        holding = true;
        dueMs = nowMs + delay;
        return true;
    }
    if (nowMs < dueMs)
        return false;
    dueMs += interval;
    // After a stall (a slow frame, a suspended process) the run goes on from now: the missed
    // repeats would land in one frame, where the key table counts them as one anyway.
    if (dueMs <= nowMs)
        dueMs = nowMs + interval;
    return true;
}
