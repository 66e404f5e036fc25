// HullAtlas: where each part of the fighter model lies on the hull texture, shared by the model
// builder (to make texture coordinates) and the hull painter (to paint markings where they show).
#include "HullAtlas.h"

namespace {

// A small inset keeps linear filtering from pulling in the colours of the neighbouring region.
const double inset = 0.012; // of the texture

double into(const double* region, int axis, double unit) {
    const double low = region[axis] + inset, high = region[axis + 2] - inset;
    return low + (high - low) * unit;
}

double outOf(const double* region, int axis, double coordinate) {
    const double low = region[axis] + inset, high = region[axis + 2] - inset;
    return (coordinate - low) / (high - low);
}

double spanUnit(double x) {
    return (x + HullAtlas::halfSpan) / (2 * HullAtlas::halfSpan);
}
double lengthUnit(double z) {
    return (z - HullAtlas::minZ) / (HullAtlas::maxZ - HullAtlas::minZ);
}
double heightUnit(double y) {
    return (y + HullAtlas::halfHeight) / (2 * HullAtlas::halfHeight);
}

} // namespace

void HullAtlas::top(double x, double z, double& s, double& t) {
    s = into(topRegion, 0, spanUnit(x));
    t = into(topRegion, 1, lengthUnit(z));
}

void HullAtlas::belly(double x, double z, double& s, double& t) {
    s = into(bellyRegion, 0, spanUnit(x));
    t = into(bellyRegion, 1, lengthUnit(z));
}

void HullAtlas::side(double z, double y, double& s, double& t) {
    s = into(sideRegion, 0, lengthUnit(z));
    t = into(sideRegion, 1, heightUnit(y));
}

void HullAtlas::front(double x, double y, double& s, double& t) {
    s = into(sideRegion, 0, spanUnit(x));
    t = into(sideRegion, 1, heightUnit(y));
}

void HullAtlas::glass(double u, double v, double& s, double& t) {
    s = into(glassRegion, 0, u);
    t = into(glassRegion, 1, v);
}

void HullAtlas::exhaust(double u, double v, double& s, double& t) {
    s = into(exhaustRegion, 0, u);
    t = into(exhaustRegion, 1, v);
}

void HullAtlas::topInverse(double s, double t, double& x, double& z) {
    x = outOf(topRegion, 0, s) * 2 * halfSpan - halfSpan;
    z = minZ + outOf(topRegion, 1, t) * (maxZ - minZ);
}

void HullAtlas::bellyInverse(double s, double t, double& x, double& z) {
    x = outOf(bellyRegion, 0, s) * 2 * halfSpan - halfSpan;
    z = minZ + outOf(bellyRegion, 1, t) * (maxZ - minZ);
}

void HullAtlas::sideInverse(double s, double t, double& z, double& y) {
    z = minZ + outOf(sideRegion, 0, s) * (maxZ - minZ);
    y = outOf(sideRegion, 1, t) * 2 * halfHeight - halfHeight;
}
