// ScreenNotes: what the game shows over the picture besides the heads-up display: the keys as
// bound (the help screen), a note for a moment after a change (the volume), and at the start of a
// game which key shows the help.
#pragma once

#include "settings/Settings.h"

#include <string>
#include <vector>

class ScreenNotes {
public:
    static constexpr float noteSeconds = 2.0f; // seconds of play a note stays
    static constexpr float hintSeconds = 6.0f; // seconds of play the help key is shown

    // Shows text for noteSeconds of play from now (a paused game keeps it until it goes on).
    void note(const std::string& text);
    // A game begins: the help key is shown for its first hintSeconds.
    void startGame();
    // Seconds of play have passed.
    void advance(float dt);
    void showHelp(bool shown) { help = shown; }

    bool helpShown() const { return help; }
    std::string noteText() const { return noteLeft > 0.0f ? noteLine : std::string(); }
    // "F1: the keys"; empty once the first seconds are over, or when help has no key.
    std::string hintText(const Settings& settings) const;
    // The help screen's lines: a title, then each action with the keys that press it now (up
    // and down inverted when the settings say so).
    static std::vector<std::string> helpLines(const Settings& settings);

    // Draws what is shown over the frame drawn so far, leaving the matrices as they were.
    void draw(const Settings& settings) const;

private:
    bool help = false;     // the help screen is up (the game is paused)
    std::string noteLine;  // the last note
    float noteLeft = 0.0f; // seconds of play it stays
    float hintLeft = 0.0f; // seconds of play the help key stays
};
