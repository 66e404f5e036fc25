// ExplosionWarmUp: draws an explosion nobody sees once, before play, so the first real one does not
// stall.
#pragma once

class ExplosionWarmUp {
public:
    // The GL driver builds the code for a state when it first draws with it: llvmpipe spent 65 to
    // 90 ms of CPU time on the first frame with an explosion against 4 to 8 for the next, and 31 to
    // 48 after this warm-up. One explosion drawn into the back buffer and cleared away again
    // before the first frame builds it then; the browser's emulation builds its program here too.
    // Call it once the scene exists and before anything is drawn: it leaves the random sequence,
    // the particle count, the object list and the GL state as they are then (the state as GL
    // starts), and the buffers cleared.
    static void run();
};
