// WindowFrame: where the game window's frame stands on the screen, as the X server has it.
#include "app/WindowFrame.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

// freeglut's GLUT_WINDOW_BORDER_WIDTH and GLUT_WINDOW_HEADER_HEIGHT measure the frame from
// whichever window lies topmost at the window's corner, so another window over that corner gives
// a frame of the wrong size. The frame is the window's ancestor whose parent is the root instead.
bool WindowFrame::corner(int* left, int* top) {
    Display* display = glXGetCurrentDisplay();
    Window frame = glXGetCurrentDrawable();
    if (display == nullptr || frame == None)
        return false;
    for (;;) {
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, frame, &root, &parent, &children, &count))
            return false;
        if (children != nullptr)
            XFree(children);
        if (parent == root || parent == None)
            break;
        frame = parent;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, frame, &attributes))
        return false;
    *left = attributes.x;
    *top = attributes.y;
    return true;
}
