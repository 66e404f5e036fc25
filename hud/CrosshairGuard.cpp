// CrosshairGuard: lines of the display's aids, cut where they would cross the ship's crosshair, so
// that the crosshair always shows whole.
#include "hud/CrosshairGuard.h"

#include <algorithm>

CrosshairGuard::CrosshairGuard(const HudLayout::Box& box, int width, int height) {
    // A line rasterised beside an arm may still light the arm's pixels.
    const float clearancePixels = 2.0f;
    const float cx = clearancePixels / static_cast<float>(std::max(1, width));
    const float cy = clearancePixels / static_cast<float>(std::max(1, height));
    const float midX = 0.5f * (box.left + box.right), midY = 0.5f * (box.bottom + box.top);
    arms[0] = {box.left - cx, midY - cy, box.right + cx, midY + cy}; // across
    arms[1] = {midX - cx, box.bottom - cy, midX + cx, box.top + cy}; // up
}

void CrosshairGuard::cut(float x0, float y0, float x1, float y1, std::vector<float>* out) const {
    // The parts of the segment, as parameters 0..1 along it, that are left once the stretches
    // inside each arm are taken away (at most three pieces from two boxes).
    struct Span {
        float from, to;
    };
    Span kept[4] = {{0.0f, 1.0f}};
    int count = 1;
    const float dx = x1 - x0, dy = y1 - y0;
    for (const HudLayout::Box& arm : arms) {
        // Where the segment is inside the arm's box (Liang and Barsky's clipping).
        float enter = 0.0f, leave = 1.0f;
        const float p[4] = {-dx, dx, -dy, dy};
        const float q[4] = {x0 - arm.left, arm.right - x0, y0 - arm.bottom, arm.top - y0};
        bool outside = false;
        for (int i = 0; i < 4 && !outside; ++i) {
            if (p[i] == 0.0f) {
                outside = q[i] < 0.0f;
                continue;
            }
            const float r = q[i] / p[i];
            if (p[i] < 0.0f)
                enter = std::max(enter, r);
            else
                leave = std::min(leave, r);
        }
        if (outside || enter >= leave)
            continue;
        Span next[4];
        int nextCount = 0;
        for (int i = 0; i < count; ++i) {
            if (kept[i].from < enter && nextCount < 4)
                next[nextCount++] = {kept[i].from, std::min(kept[i].to, enter)};
            if (kept[i].to > leave && nextCount < 4)
                next[nextCount++] = {std::max(kept[i].from, leave), kept[i].to};
        }
        std::copy(next, next + nextCount, kept);
        count = nextCount;
    }
    for (int i = 0; i < count; ++i) {
        if (kept[i].to <= kept[i].from)
            continue;
        out->insert(out->end(), {x0 + dx * kept[i].from, y0 + dy * kept[i].from,
                                 x0 + dx * kept[i].to, y0 + dy * kept[i].to});
    }
}
