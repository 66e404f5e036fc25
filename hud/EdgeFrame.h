// EdgeFrame: the frame round the picture where what lies outside it is pointed at: the edges' box
// of the layout, stepping up over the radar where it crosses it.
#pragma once

#include "hud/HudLayout.h"

class EdgeFrame {
public:
    // edges and radar in the display's coordinates; width and height of the window, pixels.
    EdgeFrame(const HudLayout::Box& edges, const HudLayout::Box& radar, int width, int height);

    // The point of the frame a ray from the display's centre meets, going in the given direction
    // on the display in pixels (x right, y up, not both zero); display coordinates.
    void meet(float dx, float dy, float* x, float* y) const;

private:
    HudLayout::Box edges, radar; // display coordinates; the radar with a gap round it
    int width, height;           // pixels
};
