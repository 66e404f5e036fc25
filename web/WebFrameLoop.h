// WebFrameLoop: GLUT's main loop in the browser, one idle call per animation frame.
#pragma once

class WebFrameLoop {
public:
    static void (*idleFunction)();            // GLUT idle callback, or null
    static void (*displayFunction)();         // GLUT display callback, or null
    static void (*reshapeFunction)(int, int); // GLUT reshape callback, or null for the default
    static int width;                         // canvas drawing buffer at the last reshape, pixels
    static int height;                        // pixels
    static unsigned frames;                   // animation frames run since the hold ended
    static double busyMilliseconds;           // main-thread time spent inside those frames
    // Until the player's first gesture on the page the game is held: no frame runs, GLUT's timers
    // wait, and GLUT's clock stands still, so that neither a game nor a replay starts before it is
    // seen, and its first frame after the hold is an ordinary one.
    static bool held;

    // Hands the page's animation frames to frame() and unwinds out of main, as glutMainLoop
    // never returns; the browser then drives every callback.
    [[noreturn]] static void run();

    // One animation frame: a reshape (and a redisplay) when the canvas changed size, then idle,
    // unless the game is held.
    static void frame();

    // GLUT's clock: milliseconds since the first time it was read, less the time held.
    static int elapsedMilliseconds();
    // Runs func(value) after milliseconds, as glutTimerFunc does; held, once the hold ends.
    static void after(unsigned milliseconds, void (*func)(int), int value);
    // Ends the hold: the clock goes on from where it stood and the timers set meanwhile are set.
    static void release();
};
