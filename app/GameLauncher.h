// GameLauncher: makes the one Game once the window exists.
#pragma once

class GameLauncher {
public:
    void start();
};
