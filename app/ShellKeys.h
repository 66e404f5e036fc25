// ShellKeys: the keys the window answers itself, before and outside the game's key table.
#pragma once

class ShellKeys {
public:
    static const unsigned char escape = 27; // character code of Esc

    // Each returns true when the key was the window's (Esc ends the game, F11 toggles full
    // screen), and then the key must not reach the game's key table.
    static bool character(unsigned char key);
    static bool special(int key);
};
