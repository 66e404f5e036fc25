// GlutSetup: how the game's one GLUT window is opened, shared with its benchmark and tests.
#pragma once

class GlutSetup {
public:
    static const int windowSize = 400;    // pixels each way, the game's window at its start
    static const char* const windowTitle; // "Kestrion"

    // Initialises GLUT, which takes its own options (-geometry, -display, ...) out of the command
    // line, and opens a double-buffered RGB window with a depth buffer, which becomes current.
    static void openWindow(int& argc, char** argv, int width = windowSize, int height = windowSize,
                           const char* title = windowTitle);
};
