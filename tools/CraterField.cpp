// CraterField: a relief map of impact craters over a sphere grid, and the shading it casts.
#include "CraterField.h"

#include "Curves.h"

#include <algorithm>
#include <cmath>

namespace {

const double pi = 3.14159265358979323846;

} // namespace

CraterField::CraterField(const SphereGrid& g)
    : grid(g), heights(static_cast<size_t>(g.width()) * static_cast<size_t>(g.height()), 0.0) {}

void CraterField::addCrater(const Vec3& centre, double radius, double depth) {
    const double reach = 2.2 * radius; // radians; beyond it the blanket is gone
    const double rimWidth = 0.22;      // of the radius
    const double centreLat = std::asin(std::max(-1.0, std::min(1.0, centre.z)));
    const double centreLon = std::atan2(centre.y, centre.x);
    const int w = grid.width(), h = grid.height();
    const double rowArc = pi / h;
    const int rowLow =
        std::max(0, static_cast<int>(std::floor((centreLat - reach + pi / 2) / rowArc)));
    const int rowHigh =
        std::min(h - 1, static_cast<int>(std::ceil((centreLat + reach + pi / 2) / rowArc)));
    for (int y = rowLow; y <= rowHigh; ++y) {
        const double c = std::cos(grid.latitude(y));
        int x0 = 0, x1 = w - 1;
        if (c > 1e-3 && reach / c < pi) {
            const double span = reach / c;
            const double centreColumn = centreLon / (2 * pi) * w - 0.5;
            x0 = static_cast<int>(std::floor(centreColumn - span / (2 * pi) * w)) - 1;
            x1 = static_cast<int>(std::ceil(centreColumn + span / (2 * pi) * w)) + 1;
            if (x1 - x0 + 1 > w) {
                x0 = 0;
                x1 = w - 1;
            }
        }
        for (int xi = x0; xi <= x1; ++xi) {
            const int x = ((xi % w) + w) % w;
            const Vec3 p = grid.point(x, y);
            const double chord = (p - centre).length();
            const double angle = 2.0 * std::asin(std::min(1.0, chord * 0.5));
            if (angle > reach)
                continue;
            const double t = angle / radius;
            double dh = 0;
            if (t < 1.0)
                dh -= depth * radius * std::min(0.85, 1.0 - t * t);
            const double rim = (t - 1.0) / rimWidth;
            dh += 0.4 * depth * radius * std::exp(-rim * rim);
            if (t > 1.0)
                dh += 0.12 * depth * radius * std::exp(-(t - 1.0) * 2.5);
            heights[static_cast<size_t>(y * w + x)] += dh;
        }
    }
}

void CraterField::scatter(Rng& rng, int count, double minRadius, double maxRadius, double depth) {
    for (int i = 0; i < count; ++i) {
        // A uniform point on the sphere: z uniform in -1..1 and a uniform longitude.
        const double z = rng.range(-1.0, 1.0);
        const double lon = rng.range(0.0, 2 * pi);
        const double r = std::sqrt(std::max(0.0, 1.0 - z * z));
        const Vec3 centre(r * std::cos(lon), r * std::sin(lon), z);
        // Sizes from a steep power law: radius = min * (max/min)^(u^3).
        const double u = rng.uniform();
        const double radius = minRadius * std::pow(maxRadius / minRadius, u * u * u);
        addCrater(centre, radius, depth * rng.range(0.7, 1.2));
    }
}

void CraterField::addHeight(int x, int y, double dh) {
    heights[static_cast<size_t>(y * grid.width() + x)] += dh;
}

double CraterField::height(int x, int y) const {
    const int w = grid.width();
    x = ((x % w) + w) % w;
    y = std::max(0, std::min(grid.height() - 1, y));
    return heights[static_cast<size_t>(y * w + x)];
}

double CraterField::shade(int x, int y, double strength) const {
    const double rowArc = pi / grid.height();
    const double columnArc = std::max(grid.columnArc(y), rowArc * 0.25);
    const double slopeEast = (height(x + 1, y) - height(x - 1, y)) / (2 * columnArc);
    const double slopeNorth = (height(x, y + 1) - height(x, y - 1)) / (2 * rowArc);
    // Light from the west and a little north: a slope rising to the east faces it.
    // Towards the poles "west" swings round with the longitude; fading the relief there keeps the
    // pole, where every column meets, from turning into a pinwheel.
    const double polar = Curves::smoothstep(0.1, 0.45, std::cos(grid.latitude(y)));
    const double lit = (0.85 * slopeEast - 0.5 * slopeNorth) * polar;
    return std::max(0.25, std::min(1.8, 1.0 + strength * lit));
}
