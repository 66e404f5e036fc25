// GameLauncher: makes the one Game once the window exists, and releases it when the game ends.
#pragma once

class GameLauncher {
public:
    void start();
    // Deletes the game and every object of its list; called while the GL context still exists.
    static void stop();
};
