// GlContext: a real freeglut window, made once per test process, for tests that need OpenGL.
#include "support/GlContext.h"

#include <GL/glut.h>
#include <X11/Xlib.h>
#include <unistd.h>

void GlContext::ensure() {
    static bool made = false;
    if (made)
        return;
    // A busy Xvfb now and then refuses a connection while other tests hammer it; glutInit would
    // end the process on that, so the display is first reached here, with a few tries.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) {
            XCloseDisplay(display);
            break;
        }
        usleep(100 * 1000);
    }
    int argc = 1;
    char name[] = "kestrion_tests";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitWindowSize(400, 400);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow("Kestrion test");
    made = true;
}
