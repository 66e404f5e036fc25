// SphereGrid: the longitude-latitude grid of a planet texture, with the surface point of each
// pixel.
#pragma once

#include "Vec3.h"

class SphereGrid {
public:
    // Column x runs once around the spin axis (so column width and 0 are neighbours); row 0 is the
    // south pole end, the last row the north pole end, as the sphere's t coordinate runs.
    SphereGrid(int width, int height);

    int width() const { return w; }
    int height() const { return h; }
    double longitude(int x) const;  // radians, 0..2 pi
    double latitude(int y) const;   // radians, -pi/2..pi/2
    Vec3 point(int x, int y) const; // unit vector
    // Angular size of one column at row y, in radians of arc along the surface.
    double columnArc(int y) const;

private:
    int w; // pixels
    int h; // pixels
};
