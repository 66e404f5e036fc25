// WebFrameLoop: GLUT's main loop in the browser, one idle call per animation frame.
#pragma once

class WebFrameLoop {
public:
    static void (*idleFunction)();            // GLUT idle callback, or null
    static void (*displayFunction)();         // GLUT display callback, or null
    static void (*reshapeFunction)(int, int); // GLUT reshape callback, or null for the default
    static int width;                         // canvas drawing buffer at the last reshape, pixels
    static int height;                        // pixels
    static unsigned frames;                   // animation frames run
    static double busyMilliseconds;           // main-thread time spent inside frames

    // Hands the page's animation frames to frame() and unwinds out of main, as glutMainLoop
    // never returns; the browser then drives every callback.
    [[noreturn]] static void run();

    // One animation frame: a reshape (and a redisplay) when the canvas changed size, then idle.
    static void frame();
};
