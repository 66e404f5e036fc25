// HullArt: the enemy fighter's hull texture, laid out as HullAtlas says.
#include "HullArt.h"

#include "Curves.h"

#include "HullAtlas.h"
#include "Noise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

bool inside(const double* region, double s, double t) {
    return s >= region[0] && s < region[2] && t >= region[1] && t < region[3];
}

double panelTone(int row, int column, std::uint32_t salt) {
    std::uint32_t h = static_cast<std::uint32_t>(row) * 0x9E3779B1u ^
                      static_cast<std::uint32_t>(column) * 0x85EBCA77u ^ salt;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    return (h % 1000u) / 1000.0; // 0..1
}

// Plating over model coordinates (a, b): staggered panels of cellA x cellB model units, with dark
// seams, a light bevel, and rivets along the seams. pxA and pxB are texture pixels per model unit,
// so that seams stay one pixel wide whatever the projection's stretch.
double plating(double a, double b, double cellA, double cellB, double pxA, double pxB,
               std::uint32_t salt) {
    const double rowF = b / cellB;
    const int row = static_cast<int>(std::floor(rowF));
    const double shifted = a / cellA + 0.5 * (row & 1) + 0.21 * panelTone(row, 0, salt);
    const int column = static_cast<int>(std::floor(shifted));
    double fa = shifted - column, fb = rowF - row;
    double spanA = cellA, spanB = cellB;
    // Some plates are split in two, across or along, so the plating does not read as brickwork.
    const double split = panelTone(row, column, salt + 1);
    const double at = 0.3 + 0.4 * panelTone(row, column, salt + 2);
    int part = 0;
    if (split < 0.35) {
        const bool first = fa < at;
        part = first ? 1 : 2;
        fa = first ? fa / at : (fa - at) / (1 - at);
        spanA *= first ? at : 1 - at;
    } else if (split < 0.6) {
        const bool first = fb < at;
        part = first ? 3 : 4;
        fb = first ? fb / at : (fb - at) / (1 - at);
        spanB *= first ? at : 1 - at;
    }
    const double edgeA = std::min(fa, 1 - fa) * spanA * pxA; // pixels to the nearest seam
    const double edgeB = std::min(fb, 1 - fb) * spanB * pxB;
    double tone = 0.93 + 0.14 * panelTone(row, column * 5 + part, salt);
    if (std::min(edgeA, edgeB) < 0.7)
        return 0.45;
    if (fb < 0.5 && edgeB < 1.7)
        tone *= 1.12; // the seam's lit lip
    // Rivets: a row just inside each long seam, one every few pixels.
    const double along = a * pxA;
    if (std::fabs(edgeB - 2.6) < 0.6 && std::fmod(std::fabs(along), 5.0) < 1.2)
        tone *= 0.72;
    return tone;
}

Rgb paintTop(double x, double z, double grime) {
    const Rgb metal(0.52, 0.54, 0.58), crimson(0.72, 0.07, 0.05), white(0.88, 0.88, 0.86);
    const double pxX = 256 * 0.976 / (2 * HullAtlas::halfSpan);
    const double pxZ = 256 * 0.476 / (HullAtlas::maxZ - HullAtlas::minZ);
    Rgb c = metal * plating(x, z, 0.07, 0.09, pxX, pxZ, 7u) * grime;
    const double ax = std::fabs(x);
    // Wing stripes, a spine line and a painted nose.
    if ((ax > 0.255 && ax < 0.28) || (ax > 0.292 && ax < 0.302))
        c = crimson * grime;
    if (ax < 0.014 && z < 0.16)
        c = crimson * grime * 0.9;
    if (z > 0.34)
        c = Rgb::mix(c, crimson * grime, 0.85);
    // The emblem on each wing: a red ring, a white disc and a red arrowhead pointing to the nose.
    const double ex = ax - 0.19, ez = z + 0.14;
    const double r = std::sqrt(ex * ex + ez * ez);
    if (r < 0.052) {
        c = r > 0.04 ? crimson : white;
        const double tip = 0.03, base = -0.022;
        if (ez < tip && ez > base && std::fabs(ex) < (tip - ez) * 0.55)
            c = crimson;
        if (ez < base + 0.012 && ez > base && std::fabs(ex) < 0.012)
            c = white;
        c = c * grime;
    }
    return c;
}

Rgb paintBelly(double x, double z, double grime) {
    const Rgb metal(0.30, 0.31, 0.34), hazard(0.85, 0.66, 0.10), black(0.06, 0.06, 0.06);
    const double pxX = 256 * 0.726 / (2 * HullAtlas::halfSpan);
    const double pxZ = 256 * 0.226 / (HullAtlas::maxZ - HullAtlas::minZ);
    Rgb c = metal * plating(x, z, 0.09, 0.12, pxX, pxZ, 11u) * grime;
    // Hazard chevrons around the belly gun port.
    const double ax = std::fabs(x);
    if (ax < 0.05 && z > 0.02 && z < 0.08)
        c = (std::fmod(ax * 60 + z * 40, 1.0) < 0.5 ? hazard : black) * grime;
    return c;
}

Rgb paintSide(double z, double y, double grime) {
    const Rgb metal(0.42, 0.43, 0.47), crimson(0.70, 0.07, 0.05), vent(0.12, 0.12, 0.13);
    const double pxZ = 256 * 0.726 / (HullAtlas::maxZ - HullAtlas::minZ);
    const double pxY = 256 * 0.226 / (2 * HullAtlas::halfHeight);
    Rgb c = metal * plating(z, y, 0.08, 0.05, pxZ, pxY, 23u) * grime;
    if (y > 0.012 && y < 0.026)
        c = crimson * grime;
    // Cooling slats behind the cockpit.
    if (z > -0.12 && z < -0.02 && y > -0.035 && y < 0.0 && std::fmod(z * 150 + 10, 1.0) < 0.5)
        c = vent;
    return c;
}

Rgb paintGlass(double u, double v) {
    const Rgb deep(0.03, 0.07, 0.16), sky(0.16, 0.34, 0.52), frame(0.20, 0.20, 0.23);
    const double border = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
    if (border < 0.07)
        return frame;
    Rgb c = Rgb::mix(deep, sky, v);
    const double streak = (u - 0.7 * v - 0.2) / 0.07;
    c += Rgb(0.55, 0.65, 0.7) * std::exp(-streak * streak);
    const double thin = (u - 0.7 * v - 0.42) / 0.025;
    c += Rgb(0.3, 0.35, 0.4) * std::exp(-thin * thin);
    return c;
}

Rgb paintExhaust(double u, double v) {
    const double r =
        std::sqrt((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5)) * 2; // 0 centre, 1 edge
    const Rgb hot(1.0, 0.97, 0.9), blue(0.25, 0.55, 1.0), nozzle(0.14, 0.14, 0.16);
    if (r > 0.78)
        return nozzle * (1.0 + 0.4 * Curves::smoothstep(0.9, 0.8, r));
    Rgb c = Rgb::mix(hot, blue, Curves::smoothstep(0.1, 0.5, r));
    c = Rgb::mix(c, nozzle, Curves::smoothstep(0.6, 0.78, r));
    return c;
}

} // namespace

Image HullArt::paint(int size) {
    Image img(size, size);
    const Noise dirt(71);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double s = (x + 0.5) / size, t = (y + 0.5) / size;
            const double grime = 0.9 + 0.1 * dirt.fbm(s * 12, t * 12, 0.5, 5) +
                                 0.05 * dirt.fbm(s * 60, t * 3, 4.5, 2);
            Rgb c;
            double a = 0, b = 0;
            if (inside(HullAtlas::topRegion, s, t)) {
                HullAtlas::topInverse(s, t, a, b);
                c = paintTop(a, b, grime);
            } else if (inside(HullAtlas::bellyRegion, s, t)) {
                HullAtlas::bellyInverse(s, t, a, b);
                c = paintBelly(a, b, grime);
            } else if (inside(HullAtlas::sideRegion, s, t)) {
                HullAtlas::sideInverse(s, t, a, b);
                c = paintSide(a, b, grime);
            } else if (inside(HullAtlas::glassRegion, s, t)) {
                const double* g = HullAtlas::glassRegion;
                c = paintGlass((s - g[0]) / (g[2] - g[0]), (t - g[1]) / (g[3] - g[1]));
            } else if (inside(HullAtlas::exhaustRegion, s, t)) {
                const double* e = HullAtlas::exhaustRegion;
                c = paintExhaust((s - e[0]) / (e[2] - e[0]), (t - e[1]) / (e[3] - e[1]));
            } else {
                c = Rgb(0.2, 0.2, 0.22) * grime;
            }
            img.set(x, y, c);
        }
    }
    return img;
}
