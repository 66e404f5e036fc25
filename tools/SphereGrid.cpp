// SphereGrid: the longitude-latitude grid of a planet texture, with the surface point of each
// pixel.
#include "SphereGrid.h"

#include <cmath>

namespace {
const double pi = 3.14159265358979323846;
}

SphereGrid::SphereGrid(int width, int height) : w(width), h(height) {}

double SphereGrid::longitude(int x) const {
    return 2.0 * pi * (x + 0.5) / w;
}

double SphereGrid::latitude(int y) const {
    return pi * ((y + 0.5) / h - 0.5);
}

Vec3 SphereGrid::point(int x, int y) const {
    const double lon = longitude(x), lat = latitude(y);
    return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

double SphereGrid::columnArc(int y) const {
    return 2.0 * pi / w * std::cos(latitude(y));
}
