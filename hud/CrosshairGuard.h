// CrosshairGuard: lines of the display's aids, cut where they would cross the ship's crosshair, so
// that the crosshair always shows whole.
#pragma once

#include "hud/HudLayout.h"

#include <vector>

class CrosshairGuard {
public:
    // crosshair: the box its two arms span, through the box's middle (display coordinates);
    // width and height of the window, pixels.
    CrosshairGuard(const HudLayout::Box& crosshair, int width, int height);

    // Appends to out, as x0, y0, x1, y1 each, the pieces of the segment from (x0, y0) to (x1, y1)
    // that keep clear of the crosshair's arms (display coordinates).
    void cut(float x0, float y0, float x1, float y1, std::vector<float>* out) const;

private:
    HudLayout::Box arms[2]; // the arms widened by the clearance, display coordinates
};
