// HudLayout: where each piece of the display goes, in the display's 0..1 coordinates, for the
// window's size as HudText knows it; the one place that decides it.
#pragma once

class HudLayout {
public:
    // A rectangle in the display's coordinates: 0..1 across and up the window.
    struct Box {
        float left, bottom, right, top;
    };

    static constexpr float margin = 0.02f; // of the window, between the corners' text and its edges

    // Baselines of the corners' text (score and enemies at the top, lives and time at the bottom).
    static float topBaseline();
    static float bottomBaseline();
    // The baseline of the line under the top corners (a replay's banner), and of the one under
    // that (a note for a moment).
    static float bannerBaseline();
    static float noteBaseline();
    // The baseline of a row of the settings' notice at the start of a game, row 0 under the note
    // and each further row under the one before.
    static float noticeBaseline(int row);
    // The baseline of the line over the bottom corners (the first seconds' hint).
    static float hintBaseline();

    // The radar: a square in pixels at the bottom centre, between the bottom corners, growing
    // with the window.
    static Box radar();
    // The frame the edge arrows and warnings sit on: inside the window, clear of the corners'
    // text and of the radar.
    static Box edges();
};
