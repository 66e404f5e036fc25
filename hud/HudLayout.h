// HudLayout: where each piece of the display goes, in the display's 0..1 coordinates, for the
// window's size as HudText knows it; the one place that decides it.
#pragma once

class HudLayout {
public:
    // A rectangle in the display's coordinates: 0..1 across and up the window.
    struct Box {
        float left, bottom, right, top;
    };

    static constexpr float middle = 0.5f;  // across: where a centred line is centred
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

    // The crosshair at the centre (its strokes reach this far from it each way) and the ship's
    // coordinates beside it, at the left end of their baseline.
    static constexpr float crosshairX = 0.5f, crosshairY = 0.5f;
    static constexpr float crosshairReach = 0.05f;
    static constexpr float coordinatesX = 0.55f, coordinatesY = 0.55f;
    // "Paused", over the crosshair.
    static constexpr float pausedX = 0.45f, pausedY = 0.7f;

    // The message area (MessageArea says which message holds it). The death lines, what killed
    // the ship and a lost game's summary are one block left of the crosshair, from line 0 down:
    // the death lines 0 to 2, what killed the ship 3 and 4, the summary from 5.
    static constexpr float messageLeft = 0.25f;
    static constexpr int causeLine = 3;
    static constexpr int gameOverLine = 5;
    static float messageBaseline(int line);
    // How wide a line of that block may be before it would leave the window.
    static float messageWidth();
    // A won round's summary, centred above the crosshair while the ship flies on: line 0 down.
    static float winBaseline(int line);
    // The help: the left end of its lines, and the first line's baseline for a block of the given
    // height (baseline steps from its first line to its last), centred on the window's height.
    static constexpr float helpLeft = 0.05f;
    static float helpTop(float steps);

    // The radar: a square in pixels at the bottom centre, between the bottom corners, growing
    // with the window.
    static Box radar();
    // The frame the edge arrows and warnings sit on: inside the window, clear of the corners'
    // text and of the radar.
    static Box edges();

    // The box the ship's crosshair spans, its two arms through the middle: what the aids keep
    // clear of.
    static Box crosshair();
    // The baseline of a word about the aim (its middle at the centre across): under the
    // crosshair, clear of it.
    static float aimWordBaseline();
};
