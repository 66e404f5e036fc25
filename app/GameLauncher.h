// GameLauncher: makes the one Game once the window exists, with its sound, and releases both when
// the game ends.
#pragma once

#include <string>

class Game;
class ReplayRecorder;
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

    // Records the game (after start) into file, or when file is empty into a new file of folder;
    // with both empty, records nothing. A later game of the same run goes into a file of its own.
    static void startRecording(const std::string& file, const std::string& folder);
    // Ends the recording with the state of the last frame played; safe twice.
    static void stopRecording();
    static const ReplayRecorder* recording(); // null when not recording

    static Game* current(); // the game, until it ends

private:
    static Game* game;               // the one game, until it ends
    static SoundStage* sound;        // null when muted or not started
    static ReplayRecorder* recorder; // null when not recording
    static std::string recordFile;   // --record's file, or empty
    static std::string recordFolder; // the replay folder, or empty
    static int recordedGames;        // games recorded so far in this run
};
