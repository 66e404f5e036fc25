// GlutSetup: how the game's one GLUT window is opened, shared with its benchmark and tests.
#pragma once

class GlutSetup {
public:
    static const int windowSize = 400;    // pixels each way, the game's window at its first start
    static const char* const windowTitle; // "Kestrion"

    // What -geometry held on the command line.
    struct Geometry {
        bool sized;  // a width and a height
        bool placed; // a place on the screen
    };

    // Initialises GLUT, which takes its own options (-geometry, -display, ...) out of the command
    // line, and returns what -geometry held.
    static Geometry init(int& argc, char** argv);
    // Opens a double-buffered RGB window with a depth buffer, which becomes current: width by
    // height pixels with its frame's top left corner at left, top (pixels from the screen's; -1
    // leaves the place to the window manager), unless -geometry gave a size or a place.
    static void create(const Geometry& given, int width, int height, const char* title,
                       int left = -1, int top = -1);

    // Both: a window of the given size where the window manager puts it.
    static void openWindow(int& argc, char** argv, int width = windowSize, int height = windowSize,
                           const char* title = windowTitle);
};
