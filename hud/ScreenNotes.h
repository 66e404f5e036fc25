// ScreenNotes: what the game shows over the picture besides the heads-up display: the keys as
// bound (the help screen), a note for a moment after a change (the volume), and in the first
// seconds of a game which key shows the help.
#pragma once

#include "hud/Overlay.h"
#include "objects/FrameObserver.h"
#include "settings/Settings.h"

#include <string>
#include <vector>

class ScreenNotes : public FrameObserver, public Overlay {
public:
    static constexpr float noteSeconds = 2.0f; // seconds of play a note stays
    static constexpr float hintSeconds = 6.0f; // seconds of play the help key is shown

    // Shows text for noteSeconds of play from now (a paused game keeps it until it goes on).
    void note(const std::string& text);
    // A game begins: the help key is shown for its first hintSeconds.
    void startGame();
    void showHelp(bool shown);
    // The hint names the help key only while this is true (the player's keys play, not a
    // replay's); null for always.
    void hintWhile(const bool* keysPlay) { playerKeys = keysPlay; }

    bool helpShown() const { return help; }
    std::string noteText() const { return noteLeft > 0.0f ? noteLine : std::string(); }
    // "Press F1 for the keys"; empty once the first seconds are over, or when help has no key.
    std::string hintText(const Settings& settings) const;
    // The help screen: each action with the keys that press it now (up and down inverted when
    // the settings say so), and how to go on.
    static std::vector<std::pair<std::string, std::string>> helpLines(const Settings& settings);
    static std::string helpTitle(const Settings& settings);
    // The help's lines on how the ship flies, under the keys.
    static std::vector<std::string> flightLines(const Settings& settings);
    // Where each piece of the help screen's text goes, in the display's 0..1 coordinates, for the
    // display's font at the window's size: the title, then each line's words and keys, then the
    // lines on flying.
    struct Placed {
        float x, y; // the left end of the baseline
        std::string text;
    };
    static std::vector<Placed> helpLayout(const Settings& settings);

    // The time of play passes with the simulated frames, not while paused.
    void frameStarting(float dt) override;
    void frameSimulated(const SpaceObject*, const PlayerShip*) override {}
    // With the active settings.
    void draw() override;

private:
    bool help = false;                // the help screen is up (the game is paused)
    std::string noteLine;             // the last note
    float noteLeft = 0.0f;            // seconds of play it stays
    float hintLeft = 0.0f;            // seconds of play the help key stays
    const bool* playerKeys = nullptr; // not owned: whether the player's keys play; null for yes
};
