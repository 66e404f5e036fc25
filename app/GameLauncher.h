// GameLauncher: makes the one Game once the window exists, and releases it when the window closes.
#pragma once

class GameLauncher {
public:
    void start();
    // Deletes the game and every object of its list; GL resources go while the context lives.
    static void stop();
};

void closeCallback();
