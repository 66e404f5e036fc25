// RadarScope: the space round the ship as the radar shows it: the ship's plane a disc seen from
// above and behind, ahead up the display, and each thing's height over it a stalk.
#pragma once

#include "hud/HudLayout.h"
#include "hud/ViewFrame.h"

class RadarScope {
public:
    explicit RadarScope(const HudLayout::Box& box);

    // The distance the radar shows half way to its rim; nearer is spread out, farther drawn in,
    // and nothing falls off. As far as an enemy ship fires.
    static constexpr float halfRange = 6.0f; // world units

    // Where a thing at the given place round the ship shows: the foot of its stalk on the disc and
    // the thing itself, display coordinates.
    struct Spot {
        float footX, footY, x, y;
    };
    Spot place(const ViewFrame::Eye& e) const;

    // A point of the disc, right and ahead as fractions of its radius (the rim at 1).
    void onDisc(float right, float ahead, float* x, float* y) const;

    float centreX, centreY; // the ship's place, display coordinates
    float radiusX, radiusY; // the disc's half axes, display coordinates
    float heightScale;      // display height of a thing at the rim's distance above the disc
};
