// SettingsNotice: the settings file's mistakes over the picture for the first seconds of play, for
// a game started from the desktop's menu, whose error stream no one reads.
#pragma once

#include "hud/Overlay.h"
#include "objects/FrameObserver.h"
#include "settings/Settings.h"

#include <string>
#include <vector>

class SettingsNotice : public FrameObserver, public Overlay {
public:
    static constexpr float shownSeconds = 8.0f; // seconds of play the mistakes stay
    static constexpr int mostMistakes = 3;      // named one by one; more are counted on one line
    static constexpr int mostRows = 6;          // rows of text, the mistakes wrapped to the window

    // Nothing to show.
    SettingsNotice() = default;
    // Shows the mistakes for the first shownSeconds of play from now.
    explicit SettingsNotice(const std::vector<Settings::Mistake>& mistakes);

    // What is shown now, a line a mistake ("Settings: line 7: ..."), the last perhaps counting the
    // rest; empty once the seconds are over, and when the file had no mistake.
    std::vector<std::string> lines() const;
    // Those lines cut at spaces to fit the window's width with the display's font now, at most
    // mostRows of them; a row that goes on a line begins with spaces.
    std::vector<std::string> rows() const;

    // The time of play passes with the simulated frames, not while paused.
    void frameStarting(float dt) override;
    void frameSimulated(const SpaceObject*, const PlayerShip*) override {}
    void draw() override;

private:
    std::vector<std::string> said; // every line it has to show
    float left = 0.0f;             // seconds of play it stays
};
