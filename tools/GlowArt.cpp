// GlowArt: the soft round sprites of photons and explosion particles, on black.
#include "GlowArt.h"

#include "Curves.h"

#include "Noise.h"

#include <algorithm>
#include <cmath>

namespace {

// Distance of a pixel centre from the middle of the square, 1 at the middle of an edge.
double radiusAt(int x, int y, int size) {
    const double half = size * 0.5;
    const double dx = (x + 0.5 - half) / half, dy = (y + 0.5 - half) / half;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

Image GlowArt::photon(int size) {
    Image img(size, size);
    const Rgb white(1.0, 1.0, 1.0), cyan(0.25, 0.85, 1.0), blue(0.10, 0.25, 1.0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double r = radiusAt(x, y, size);
            if (r >= 0.95)
                continue;
            const double core = std::exp(-std::pow(r / 0.14, 2));
            const double inner = std::exp(-std::pow(r / 0.28, 2));
            const double halo = std::exp(-r / 0.18);
            Rgb c = white * (1.1 * core) + cyan * (0.8 * inner) + blue * (0.35 * halo);
            img.set(x, y, c * (1.0 - Curves::smoothstep(0.6, 0.95, r)));
        }
    }
    return img;
}

Image GlowArt::explosion(int size) {
    Image img(size, size);
    const Noise flicker(61);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double r = radiusAt(x, y, size);
            if (r >= 0.95)
                continue;
            const double half = size * 0.5;
            const double angle = std::atan2(y + 0.5 - half, x + 0.5 - half);
            // Noise around the rim, periodic in the angle, breaks up the perfect disc.
            const double rim =
                flicker.fbm(std::cos(angle) * 1.5, std::sin(angle) * 1.5, r * 3.0, 4);
            const double fire = std::exp(-std::pow(r / (0.5 + 0.12 * rim), 2));
            const double core = std::exp(-std::pow(r / 0.18, 2));
            const double v = 0.8 * fire + 0.35 * core;
            const Rgb c(1.0, 0.97, 0.92);
            img.set(x, y, c * (v * (1.0 - Curves::smoothstep(0.65, 0.95, r))));
        }
    }
    return img;
}
