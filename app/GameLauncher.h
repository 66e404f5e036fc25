// GameLauncher: makes the one Game once the window exists, with its sound and its frame pacing,
// answers the keys that act on the whole game (pause, a new game), and releases all of it when
// the game ends.
#pragma once

#include <string>

class FramePacer;
class Game;
class ReplayRecorder;
class ScorePanel;
class ScoreTable;
class SoundStage;

class GameLauncher {
public:
    static const unsigned char pauseKey = 'p';
    static const unsigned char newGameKey = 13; // character code of Enter

    GameLauncher();
    ~GameLauncher();

    void start();
    // Holds the frames to the --fps option (CommandLine::framesPerSecond), after start.
    static void pace(int framesPerSecond);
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

    // Enters each finished game into the table in folder (after start); empty keeps none.
    static void keepScores(const std::string& folder);
    static const ScorePanel* score(); // the score of the game being played, after start

    // 'p' pauses and resumes; Enter starts a new game once the game is over (won, or the last
    // life gone). Returns true when the key was one of them: it must not reach the game's key
    // table. The keyboard callback hands letters over in lower case, so 'P' pauses too.
    static bool answerKey(unsigned char key);
    // The window's frame cycle and the sound stop and go on together. Either is safe to repeat.
    static void pause();
    static void resume();
    // Frees every object of the game and makes the scene again as at the program's start.
    static void newGame();

private:
    // Ends the program as the game always has when a ship model file is missing.
    static void endWithoutModel();

    static Game* game;               // the one game, until it ends
    static SoundStage* sound;        // null when muted or not started
    static ReplayRecorder* recorder; // null when not recording
    static std::string recordFile;   // --record's file, or empty
    static std::string recordFolder; // the replay folder, or empty
    static int recordedGames;        // games recorded so far in this run
    static FramePacer* pacer;        // null until pace
    static ScorePanel* panel;        // the game's score, shown over it; one a game
    static ScoreTable* table;        // where finished games are entered; null for none

    static void newScore();
};
