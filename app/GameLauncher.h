// GameLauncher: makes the one Game once the window exists, with its sound and its frame pacing,
// answers the actions on the whole game (pause, a new game, help, the sound), and releases all of
// it when the game ends.
#pragma once

#include "hud/DeathCause.h"
#include "hud/ScreenNotes.h"

#include <string>

class FramePacer;
class Game;
class ReplayRecorder;
class ScorePanel;
class ScoreTable;
class SoundStage;

class GameLauncher {
public:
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
    static const ScorePanel* score();      // the score of the game being played, after start
    static const ScoreTable* scoreTable(); // where finished games go; null when none are kept

    // The pause key: pauses, or lets a paused game go on.
    static void togglePause();
    // The new-game key: a new game once the game is over (won, or the last life gone), before
    // that nothing, so that it cannot end a game by accident.
    static void newGameWhenOver();
    // The help key: pauses and shows the keys, or lets the game go on.
    static void toggleHelp();
    // The window's frame cycle and the sound stop and go on together. Either is safe to repeat;
    // going on puts the help away.
    static void pause();
    static void resume();

    // The mute key: sound off, or on again at its volume (started now if the game began muted).
    static void toggleMute();
    // The volume keys: percent more or less, within 0 to Settings::maxVolume; it holds across
    // pauses and new games.
    static void changeVolume(int percent);
    // The volume from now on, percent, as the settings give it.
    static void setVolume(int percent);
    static int volume() { return volumePercent; }
    static bool soundOn() { return sound != nullptr && !soundOff; }

    // The picture key: the window's last picture saved as a new file of the player's pictures
    // folder (PictureFolder), and a note of where; a failure is one line on standard error and a
    // note, and the game goes on.
    static void takePicture();

    static const ScreenNotes& screenNotes() { return notes; }
    static const DeathCause& lastDeath() { return deathCause; }
    // The active settings' keys changed: the display names the new ones.
    static void keysChanged();
    // Frees every object of the game and makes the scene again as at the program's start.
    static void newGame();

    // Hands the actions on the whole game (pause, help, a new game, the sound, quitting) to what
    // answers them; start does it, and a window made without the launcher calls it itself.
    static void answerActions();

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

    static ScreenNotes notes;     // help, notes and the first seconds' hint over the picture
    static DeathCause deathCause; // what killed the player's ship, under the death lines
    static int volumePercent;     // master volume, 0 to Settings::maxVolume
    static bool soundOff;         // muted by the mute key

    static void applyVolume();
    static void noteVolume();
    // Draws the paused picture again, with what changed over it.
    static void redrawPaused();
    static void showNotes();
};
