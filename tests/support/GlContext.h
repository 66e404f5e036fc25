// GlContext: a real freeglut window, made once per test process, for tests that need OpenGL.
#pragma once

class GlContext {
public:
    // Initialises GLUT and opens a 400 x 400 window the first time it is called.
    static void ensure();
};
