// GameLauncher: makes the one Game once the window exists, and its sound.
#pragma once

#include <memory>

class Game;
class SoundStage;

class GameLauncher {
public:
    GameLauncher();
    ~GameLauncher();

    void start();
    // Starts the game's sound (after start); without an audio device the game stays silent.
    void startSound();
    // Releases every sound source, buffer and the audio device; called at exit, and safe twice.
    void stopSound();

private:
    Game* game = nullptr;              // lives until the process ends
    std::unique_ptr<SoundStage> sound; // null when muted
};
