// GlContext: a real freeglut window, made once per test process, for tests that need OpenGL.
#pragma once

#include "app/GlutSetup.h"

#include <vector>

class GlContext {
public:
    static const int windowSize = GlutSetup::windowSize; // pixels, each way: the game's window

    // Initialises GLUT and opens a 400 x 400 window the first time it is called.
    static void ensure();

    // The viewport on the whole window, cleared to black with the depth buffer.
    static void clearFrame();

    // A cleared frame set up as the heads-up display draws: the 0..1 square over the window,
    // identity model-view, no depth test.
    static void clearToOverlay();

    // The window's pixels, RGB bytes bottom row first.
    static std::vector<unsigned char> readFrame();
};
