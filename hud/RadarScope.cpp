// RadarScope: the space round the ship as the radar shows it: the ship's plane a disc seen from
// above and behind, ahead up the display, and each thing's height over it a stalk.
#include "hud/RadarScope.h"

#include <cmath>

RadarScope::RadarScope(const HudLayout::Box& box) {
    const float width = box.right - box.left, height = box.top - box.bottom;
    // The disc flattened by the slant of the look from above, with room above and
    // below it for the tallest stalks.
    centreX = box.left + 0.5f * width;
    centreY = box.bottom + 0.5f * height;
    radiusX = 0.47f * width;
    radiusY = 0.27f * height;
    heightScale = 0.2f * height;
}

void RadarScope::onDisc(float right, float ahead, float* x, float* y) const {
    *x = centreX + right * radiusX;
    *y = centreY + ahead * radiusY;
}

RadarScope::Spot RadarScope::place(const ViewFrame::Eye& e) const {
    const float distance = std::sqrt(e.right * e.right + e.up * e.up + e.ahead * e.ahead);
    // Drawn in along the same line: the rim stands for the far distance.
    const float scale = distance > 0.0f ? 1.0f / (distance + halfRange) : 0.0f;
    Spot spot;
    onDisc(e.right * scale, e.ahead * scale, &spot.footX, &spot.footY);
    spot.x = spot.footX;
    spot.y = spot.footY + e.up * scale * heightScale;
    return spot;
}
