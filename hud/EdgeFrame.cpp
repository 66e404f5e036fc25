// EdgeFrame: the frame round the picture where what lies outside it is pointed at: the edges' box
// of the layout, stepping up over the radar where it crosses it.
#include "hud/EdgeFrame.h"

#include <algorithm>
#include <cmath>
#include <limits>

EdgeFrame::EdgeFrame(const HudLayout::Box& edges_, const HudLayout::Box& radar_, int width_,
                     int height_)
    : edges(edges_), radar(radar_), width(std::max(1, width_)), height(std::max(1, height_)) {
    const float gapPixels = 4.0f; // between a pointer's tip and the radar
    const float gapX = gapPixels / static_cast<float>(width);
    const float gapY = gapPixels / static_cast<float>(height);
    radar = {radar.left - gapX, radar.bottom - gapY, radar.right + gapX, radar.top + gapY};
}

void EdgeFrame::meet(float dx, float dy, float* x, float* y) const {
    const float cx = 0.5f, cy = 0.5f; // the display's centre
    const float inf = std::numeric_limits<float>::infinity();
    // The same direction in the display's coordinates, where a pixel across is not one up.
    const float ux = dx / static_cast<float>(width);
    const float uy = dy / static_cast<float>(height);
    // Leaving the edges' box, which holds the centre.
    const float tx = ux > 0.0f ? (edges.right - cx) / ux : ux < 0.0f ? (edges.left - cx) / ux : inf;
    const float ty = uy > 0.0f ? (edges.top - cy) / uy : uy < 0.0f ? (edges.bottom - cy) / uy : inf;
    float t = std::min(tx, ty);
    // Entering the radar's box first, if the ray goes through it (slabs).
    float enter = 0.0f, leave = inf;
    const float origin[2] = {cx, cy}, along[2] = {ux, uy};
    const float low[2] = {radar.left, radar.bottom}, high[2] = {radar.right, radar.top};
    for (int i = 0; i < 2; ++i) {
        if (along[i] == 0.0f) {
            if (origin[i] < low[i] || origin[i] > high[i])
                leave = -1.0f;
            continue;
        }
        float a = (low[i] - origin[i]) / along[i], b = (high[i] - origin[i]) / along[i];
        if (a > b)
            std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
    }
    if (enter <= leave && enter > 0.0f)
        t = std::min(t, enter);
    *x = cx + ux * t;
    *y = cy + uy * t;
}
