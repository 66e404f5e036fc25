// FighterModel: the enemy ship, a small fighter built from four-vertex faces, with texture
// coordinates into the hull texture, written as the "ship.geo" and "ship.tex" pair.
#include "FighterModel.h"

#include "HullAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Builds the ship once, in the constructor, from blocks and lofts that all reduce to addQuad, the
// one place that appends to points and texST. Each face adds four points and, for each point, an s
// and a t, so point i owns texST[2i] and texST[2i + 1]. Nothing is shared or indexed between
// faces: a corner used by three faces is stored three times, each with its own coordinates.
// write() then walks both arrays in the same order, which is what pairs the lines of the two
// files.
const double pi = 3.14159265358979323846;

// Needs at least one point, since p[0] seeds both corners of the box.
void boxOf(const Vec3* p, int count, Vec3& low, Vec3& high) {
    low = high = p[0];
    for (int i = 1; i < count; ++i) {
        low = {std::min(low.x, p[i].x), std::min(low.y, p[i].y), std::min(low.z, p[i].z)};
        high = {std::max(high.x, p[i].x), std::max(high.y, p[i].y), std::max(high.z, p[i].z)};
    }
}

// A box with no extent along an axis gives the middle of the patch instead of a division by zero.
double unitIn(double v, double low, double high) {
    return high - low > 1e-9 ? (v - low) / (high - low) : 0.5;
}

// Written with six decimals; a value that would print as -0.000000 prints as 0.000000.
double tidy(double v) {
    return std::fabs(v) < 5e-7 ? 0.0 : v;
}

} // namespace

// Starting at 22.5 degrees puts flat sides at the top, bottom, left and right. The corners
// therefore reach only cos 22.5 = 0.924 of the half sizes: a halfWidth of 0.085 spans about 0.079.
// Points i and i + 4 lie opposite each other, which addLoft uses to find the axis.
FighterModel::Ring FighterModel::octagon(double z, double cx, double cy, double halfWidth,
                                         double halfHeight) {
    Ring ring;
    for (int i = 0; i < 8; ++i) {
        const double angle = (22.5 + 45.0 * i) * pi / 180.0;
        ring.emplace_back(cx + halfWidth * std::cos(angle), cy + halfHeight * std::sin(angle), z);
    }
    return ring;
}

// Hull parts must stay within HullAtlas's extents, because its projections are linear and
// unclamped: a corner beyond them would take its colour from outside its region. The widest parts,
// the cannons, reach about |x| = 0.377 of the 0.5 allowed. In total there are 190 faces, so 760
// points.
FighterModel::FighterModel() {
    // Fuselage: a flattened octagonal body, widest behind the cockpit, tapering to the nose.
    addLoft({octagon(-0.32, 0, 0.0, 0.060, 0.045), octagon(-0.22, 0, 0.0, 0.080, 0.060),
             octagon(-0.02, 0, 0.0, 0.085, 0.065), octagon(0.18, 0, -0.005, 0.065, 0.052),
             octagon(0.34, 0, -0.012, 0.035, 0.028), octagon(0.44, 0, -0.015, 0.008, 0.007)},
            Skin::Hull, Skin::Hull);

    // Multiplying x by m mirrors the part but keeps the corner order, which reverses its turning
    // direction. addQuad's test against the centre still finds the outward side for both copies.
    for (int sideSign = -1; sideSign <= 1; sideSign += 2) {
        const double m = sideSign;
        // Swept wing, thinning towards the tip, with a little droop.
        const Vec3 wing[8] = {
            {m * 0.06, -0.012, -0.22}, {m * 0.06, -0.012, 0.06},  {m * 0.35, -0.030, -0.19},
            {m * 0.35, -0.030, -0.27}, {m * 0.06, 0.012, -0.22},  {m * 0.06, 0.012, 0.06},
            {m * 0.35, -0.020, -0.19}, {m * 0.35, -0.020, -0.27},
        };
        addBlock(wing, Skin::Hull, Skin::Hull);
        // Wingtip cannon: a round body and a thin barrel.
        addLoft({octagon(-0.27, m * 0.362, -0.025, 0.016, 0.016),
                 octagon(0.04, m * 0.362, -0.025, 0.016, 0.016),
                 octagon(0.05, m * 0.362, -0.025, 0.007, 0.007),
                 octagon(0.13, m * 0.362, -0.025, 0.006, 0.006)},
                Skin::Hull, Skin::Hull);
        // Engine nacelle alongside the body, its nozzle glowing at the back.
        addLoft({octagon(-0.36, m * 0.12, -0.035, 0.042, 0.042),
                 octagon(-0.30, m * 0.12, -0.035, 0.048, 0.048),
                 octagon(-0.10, m * 0.12, -0.035, 0.045, 0.045),
                 octagon(-0.02, m * 0.12, -0.035, 0.028, 0.028)},
                Skin::Hull, Skin::Exhaust);
    }

    // Cockpit canopy: a faceted glass bubble sitting on the body ahead of the wings.
    const Vec3 canopy[8] = {
        {-0.045, 0.040, 0.00}, {0.045, 0.040, 0.00}, {0.045, 0.040, 0.22}, {-0.045, 0.040, 0.22},
        {-0.028, 0.098, 0.04}, {0.028, 0.098, 0.04}, {0.028, 0.098, 0.15}, {-0.028, 0.098, 0.15},
    };
    addBlock(canopy, Skin::Glass, Skin::Glass);

    // Tail fin.
    const Vec3 fin[8] = {
        {-0.007, 0.040, -0.30}, {0.007, 0.040, -0.30},  {0.007, 0.040, -0.10},
        {-0.007, 0.040, -0.10}, {-0.003, 0.150, -0.31}, {0.003, 0.150, -0.31},
        {0.003, 0.150, -0.24},  {-0.003, 0.150, -0.24},
    };
    addBlock(fin, Skin::Hull, Skin::Hull);
}

void FighterModel::addQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Skin skin,
                           const Vec3& centre, const Vec3* low, const Vec3* high) {
    const Vec3 corner[4] = {a, b, c, d};
    // The cross product of the diagonals takes all four corners into account, so a slightly
    // twisted face still gets a sensible normal. The corners must go round the face in order, or
    // these would not be its diagonals.
    Vec3 normal = (c - a).cross(d - b);
    const Vec3 middle = (a + b + c + d) * 0.25;
    // The flip only steers the choice of projection below; the corners are stored in the order
    // they were passed.
    if (normal.dot(middle - centre) < 0)
        normal = normal * -1.0;
    const double nx = std::fabs(normal.x), ny = std::fabs(normal.y), nz = std::fabs(normal.z);
    // The largest component picks the projection that stretches the face least, with ties going to
    // y, then x. A normal of (3, -4, 1) gives axis 1 and, as y is negative, the belly region.
    const int axis = (ny >= nx && ny >= nz) ? 1 : (nx >= nz ? 0 : 2);

    Vec3 boxLow, boxHigh;
    boxOf(corner, 4, boxLow, boxHigh);
    // A face that is one piece of a larger surface passes that surface's box, so the patch runs
    // across all the pieces rather than repeating in each.
    if (low && high) {
        boxLow = *low;
        boxHigh = *high;
    }
    for (const Vec3& p : corner) {
        double s = 0, t = 0;
        if (skin == Skin::Hull) {
            if (axis == 1 && normal.y > 0)
                HullAtlas::top(p.x, p.z, s, t);
            else if (axis == 1)
                HullAtlas::belly(p.x, p.z, s, t);
            else if (axis == 0)
                HullAtlas::side(p.z, p.y, s, t);
            else
                HullAtlas::front(p.x, p.y, s, t);
        } else {
            double u = 0, v = 0;
            if (axis == 1) {
                u = unitIn(p.x, boxLow.x, boxHigh.x);
                v = unitIn(p.z, boxLow.z, boxHigh.z);
            } else if (axis == 0) {
                u = unitIn(p.z, boxLow.z, boxHigh.z);
                v = unitIn(p.y, boxLow.y, boxHigh.y);
            } else {
                u = unitIn(p.x, boxLow.x, boxHigh.x);
                v = unitIn(p.y, boxLow.y, boxHigh.y);
            }
            if (skin == Skin::Glass)
                HullAtlas::glass(u, v, s, t);
            else
                HullAtlas::exhaust(u, v, s, t);
        }
        points.push_back(p);
        texST.push_back(s);
        texST.push_back(t);
    }
}

// The corner order matters: 0 to 3 go round the lower face and 4 to 7 lie above them in the same
// order. The end faces stand on edges 0-1 and 2-3, which are the root and tip of a wing but the
// rear and front of the canopy.
void FighterModel::addBlock(const Vec3 (&k)[8], Skin skin, Skin endSkin) {
    Vec3 centre;
    for (const Vec3& p : k)
        centre = centre + p * 0.125;
    addQuad(k[0], k[1], k[2], k[3], skin, centre);
    addQuad(k[4], k[5], k[6], k[7], skin, centre);
    addQuad(k[0], k[1], k[5], k[4], endSkin, centre);
    addQuad(k[1], k[2], k[6], k[5], skin, centre);
    addQuad(k[2], k[3], k[7], k[6], endSkin, centre);
    addQuad(k[3], k[0], k[4], k[7], skin, centre);
}

void FighterModel::addCap(const Ring& r, Skin skin, const Vec3& centre) {
    Vec3 low, high;
    boxOf(r.data(), static_cast<int>(r.size()), low, high);
    // A convex octagon as three quads: two end pieces and the band between them.
    addQuad(r[0], r[1], r[2], r[3], skin, centre, &low, &high);
    // Points 0, 3, 4 and 7 form the rectangle between the two end pieces.
    addQuad(r[0], r[3], r[4], r[7], skin, centre, &low, &high);
    addQuad(r[4], r[5], r[6], r[7], skin, centre, &low, &high);
}

// Rings must run from tail to nose, each with eight points, and there must be at least one. The
// skins apply to the caps alone; the bands are always Hull.
void FighterModel::addLoft(const std::vector<Ring>& rings, Skin frontSkin, Skin rearSkin) {
    Vec3 centre;
    double count = 0;
    for (const Ring& ring : rings) {
        for (const Vec3& p : ring) {
            centre = centre + p;
            count += 1;
        }
    }
    centre = centre * (1.0 / count);
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        const Ring& a = rings[i];
        const Ring& b = rings[i + 1];
        for (size_t j = 0; j < a.size(); ++j) {
            // Wraps the last point back to the first, closing the band: j = 7 joins to k = 0.
            const size_t k = (j + 1) % a.size();
            // Each band's own centre on the axis keeps the outward direction right where the
            // body narrows sharply.
            const Vec3 bandCentre = (a[0] + a[4] + b[0] + b[4]) * 0.25;
            addQuad(a[j], a[k], b[k], b[j], Skin::Hull, bandCentre);
        }
    }
    // The first ring is the rearmost, so it takes rearSkin; this is how the nacelle gets its
    // glowing nozzle.
    addCap(rings.front(), rearSkin, centre);
    addCap(rings.back(), frontSkin, centre);
}

// Both files begin with the same point count. A false result can leave a partial file at either
// path.
bool FighterModel::write(const std::string& geoPath, const std::string& texPath) const {
    std::FILE* geo = std::fopen(geoPath.c_str(), "w");
    if (!geo)
        return false;
    bool ok = std::fprintf(geo, "%d\n", static_cast<int>(points.size())) > 0;
    for (const Vec3& p : points)
        ok = ok && std::fprintf(geo, "%.6f %.6f %.6f\n", tidy(p.x), tidy(p.y), tidy(p.z)) > 0;
    // fclose comes first in the condition so that it runs even after a failed print; it also
    // reports errors in flushing buffered output.
    ok = std::fclose(geo) == 0 && ok;

    std::FILE* tex = std::fopen(texPath.c_str(), "w");
    if (!tex)
        return false;
    ok = std::fprintf(tex, "%d\n", static_cast<int>(points.size())) > 0 && ok;
    for (size_t i = 0; i < points.size(); ++i)
        ok = ok && std::fprintf(tex, "%.6f %.6f\n", tidy(texST[2 * i]), tidy(texST[2 * i + 1])) > 0;
    return std::fclose(tex) == 0 && ok;
}
