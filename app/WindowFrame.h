// WindowFrame: where the game window's frame stands on the screen, as the X server has it.
#pragma once

class WindowFrame {
public:
    // The top left corner (pixels from the screen's) of the frame around the current GL
    // context's window: the window manager's frame, or the window itself without one. False when
    // there is no such window or the server cannot tell.
    static bool corner(int* left, int* top);
};
