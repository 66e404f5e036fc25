// StarFieldArt: the star picture shown on every face of the star box.
#include "StarFieldArt.h"

#include "Curves.h"

#include "Noise.h"
#include "Rng.h"

#include <algorithm>
#include <cmath>

namespace {

Rgb starTint(Rng& rng) {
    const double pick = rng.uniform();
    if (pick < 0.25)
        return {0.70, 0.80, 1.00}; // blue-white
    if (pick < 0.55)
        return {1.00, 1.00, 1.00}; // white
    if (pick < 0.75)
        return {1.00, 0.94, 0.82}; // yellow-white
    if (pick < 0.88)
        return {1.00, 0.84, 0.58}; // yellow
    return {1.00, 0.60, 0.42};     // orange-red
}

// A round star centred at (cx, cy) pixels, with a Gaussian core of sigma pixels.
void splat(Image& img, double cx, double cy, double sigma, const Rgb& colour) {
    const int reach = static_cast<int>(std::ceil(sigma * 3.0));
    const int x0 = static_cast<int>(std::floor(cx)), y0 = static_cast<int>(std::floor(cy));
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const double ex = x0 + dx + 0.5 - cx, ey = y0 + dy + 0.5 - cy;
            const double k = std::exp(-(ex * ex + ey * ey) / (2 * sigma * sigma));
            if (k > 1e-4)
                img.add(x0 + dx, y0 + dy, colour * k);
        }
    }
}

// The soft halo and four faint spikes of a bright star.
void glow(Image& img, double cx, double cy, double radius, double spike, const Rgb& colour) {
    const int reach = static_cast<int>(std::ceil(radius * 5.0));
    const int x0 = static_cast<int>(std::floor(cx)), y0 = static_cast<int>(std::floor(cy));
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const double ex = x0 + dx + 0.5 - cx, ey = y0 + dy + 0.5 - cy;
            const double d = std::sqrt(ex * ex + ey * ey);
            double k = 0.35 * std::exp(-d / radius) + 0.25 * std::exp(-(d * d) / (radius * radius));
            k += spike * (std::exp(-std::fabs(ex) / (radius * 1.6) - ey * ey * 1.2) +
                          std::exp(-std::fabs(ey) / (radius * 1.6) - ex * ex * 1.2));
            k *= 1.0 - Curves::smoothstep(reach * 0.6, static_cast<double>(reach), d);
            if (k > 1e-4)
                img.add(x0 + dx, y0 + dy, colour * k);
        }
    }
}

} // namespace

Image StarFieldArt::paint(int size) {
    Image img(size, size);
    const int period = 3; // nebula lattice cells across the tile
    const Noise cloud(11), hue(12), dust(13), wisp(14), veil(15);
    const Rgb space(0.004, 0.005, 0.014);
    const Rgb teal(0.05, 0.55, 0.80), violet(0.30, 0.22, 0.85), magenta(0.85, 0.18, 0.65);
    const Rgb ember(0.95, 0.35, 0.12);

    // The nebula as it would be on a tile: gas density and colour per pixel.
    std::vector<Rgb> gas(static_cast<size_t>(size) * static_cast<size_t>(size));
    std::vector<double> density(gas.size());
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double u = (x + 0.5) / size * period, v = (y + 0.5) / size * period;
            const double n = cloud.fbm(u, v, 0.37, 6, 0.55, period, period);
            const double fine = wisp.fbm(u * 4, v * 4, 1.7, 4, 0.5, period * 4, period * 4);
            const double lanes = dust.turbulence(u * 3, v * 3, 5.1, 4, 0.5, period * 3, period * 3);
            double d = Curves::smoothstep(-0.15, 0.45, n + 0.25 * fine);
            d *= 0.35 +
                 0.65 * Curves::smoothstep(0.02, 0.3, lanes); // dark dust lanes along the creases
            const double h = 0.5 + 1.6 * hue.fbm(u * 0.8, v * 0.8, 2.3, 3, 0.5, period, period);
            Rgb c = Rgb::mix(teal, violet, Curves::smoothstep(0.2, 0.45, h));
            c = Rgb::mix(c, magenta, Curves::smoothstep(0.45, 0.65, h));
            c = Rgb::mix(c, ember, Curves::smoothstep(0.7, 0.9, h));
            const double faint = 0.5 + veil.fbm(u * 2, v * 2, 8.8, 5, 0.5, period * 2, period * 2);
            const size_t i = static_cast<size_t>(y * size + x);
            density[i] = d;
            gas[i] = c * (0.3 * std::pow(d, 1.8)) + Rgb(0.25, 0.3, 0.55) * (0.03 * faint);
        }
    }
    // The box shows this picture on six faces in different orientations, so along the edges any
    // edge may meet any other, either way round. Near the edges the nebula is therefore folded into
    // one eighth of the square and mirrored: then every edge carries the same values, symmetric
    // about its middle, and the faces join without a seam.
    const double band = 0.14 * size; // pixels
    std::vector<double> crowd(density.size());
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int fx = std::min(x, size - 1 - x), fy = std::min(y, size - 1 - y);
            if (fx > fy)
                std::swap(fx, fy);
            const double edge = std::min(std::min(x, size - 1 - x), std::min(y, size - 1 - y));
            const double fold = 1.0 - Curves::smoothstep(0.0, band, edge);
            const size_t own = static_cast<size_t>(y * size + x);
            const size_t folded = static_cast<size_t>(fy * size + fx);
            img.set(x, y, space + Rgb::mix(gas[own], gas[folded], fold));
            crowd[own] = density[own] + (density[folded] - density[own]) * fold;
        }
    }

    // Every draw from the generator is a statement of its own: the order in which a compiler
    // evaluates function arguments is unspecified, and it would change the picture.
    Rng rng(2024);
    // Many faint stars, a few more where the nebula is thick (it lies along a crowded band).
    for (int i = 0; i < 4200; ++i) {
        const double cx = rng.range(0, size), cy = rng.range(0, size);
        const double nearGas =
            crowd[static_cast<size_t>(static_cast<int>(cy) * size + static_cast<int>(cx))];
        if (rng.uniform() > 0.45 + 0.55 * nearGas)
            continue;
        const double u = rng.uniform();
        const double brightness = 0.10 + 0.65 * u * u * u;
        const Rgb tint = starTint(rng);
        const double sigma = rng.range(0.42, 0.6);
        splat(img, cx, cy, sigma, tint * brightness);
    }
    for (int i = 0; i < 260; ++i) {
        // Kept a few pixels inside, so that no edge of the box cuts one in half.
        const double cx = rng.range(3, size - 3), cy = rng.range(3, size - 3);
        const double brightness = rng.range(0.6, 1.1);
        const Rgb tint = starTint(rng);
        const double sigma = rng.range(0.65, 0.95);
        splat(img, cx, cy, sigma, tint * brightness);
    }
    // Bright stars keep away from the edges so that no face boundary cuts a halo in two.
    const double margin = size * 0.08;
    for (int i = 0; i < 22; ++i) {
        const double cx = rng.range(margin, size - margin), cy = rng.range(margin, size - margin);
        const Rgb tint = starTint(rng);
        const double spike = i < 6 ? 0.12 : 0.0;
        const double haloBrightness = rng.range(0.45, 0.7);
        const double haloRadius = rng.range(2.5, 4.5);
        glow(img, cx, cy, haloRadius, spike, tint * haloBrightness);
        const double sigma = rng.range(0.9, 1.3);
        splat(img, cx, cy, sigma, Rgb::mix(tint, Rgb(1, 1, 1), 0.5) * 1.6);
    }
    return img;
}
