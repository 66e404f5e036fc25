// GameLauncher: makes the one Game once the window exists, with its sound, and releases both when
// the game ends.
#pragma once

class Game;
class SoundStage;

class GameLauncher {
public:
    GameLauncher();
    ~GameLauncher();

    void start();
    // Starts the game's sound (after start); without an audio device the game stays silent.
    static void startSound();
    // Releases every sound source, buffer and the audio device; called at exit, and safe twice.
    static void stopSound();
    // Releases the sound, then deletes the game and every object of its list; called while the GL
    // context still exists.
    static void stop();

private:
    static Game* game;        // the one game, until it ends
    static SoundStage* sound; // null when muted or not started
};
