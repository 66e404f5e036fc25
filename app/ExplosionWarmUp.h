// ExplosionWarmUp: draws an explosion nobody sees once, before play, so the first real one does not
// stall.
#pragma once

class ExplosionWarmUp {
public:
    // The GL driver builds the code for a state on the first draw with it: llvmpipe took 30 ms
    // more for the first frame with an explosion. One explosion drawn beyond the far plane builds
    // it before the first frame. Call it once the scene exists and before anything is drawn: it
    // leaves the random sequence, the particle count, the object list and the GL state as they
    // are then (the state as GL starts).
    static void run();
};
