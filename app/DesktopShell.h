// DesktopShell: what the desktop window answers itself, outside the game: Esc, F11, closing, and
// hiding the window.
#pragma once

class DesktopShell {
public:
    static const unsigned char escape = 27; // character code of Esc

    // Once the window exists: closing it returns from the main loop, and the game is released;
    // iconifying or hiding it pauses the game.
    static void attach();

    // Each returns true when the key was the window's (Esc ends the game, F11 toggles full
    // screen), and then the key must not reach the game's key table.
    static bool character(unsigned char key);
    static bool special(int key);
};

void closeCallback();
void windowStatusCallback(int state);
