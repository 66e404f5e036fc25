// PlanetArt: the surface maps of the sun and the planets, each wrapped once around a sphere.
#include "PlanetArt.h"

#include "CraterField.h"
#include "Noise.h"
#include "Rng.h"
#include "SphereGrid.h"

#include <algorithm>
#include <cmath>

namespace {

const double pi = 3.14159265358979323846;

double clamp01(double v) {
    return std::max(0.0, std::min(1.0, v));
}

double smoothstep(double edge0, double edge1, double v) {
    const double t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// Piecewise-linear colour ramp over 0..1.
struct Stop {
    double at;
    Rgb colour;
};

template <size_t N> Rgb ramp(const Stop (&stops)[N], double v) {
    if (v <= stops[0].at)
        return stops[0].colour;
    for (size_t i = 1; i < N; ++i) {
        if (v <= stops[i].at)
            return Rgb::mix(stops[i - 1].colour, stops[i].colour,
                            (v - stops[i - 1].at) / (stops[i].at - stops[i - 1].at));
    }
    return stops[N - 1].colour;
}

} // namespace

Image PlanetArt::sun(int width, int height) {
    Image img(width, height);
    const SphereGrid grid(width, height);
    const Noise granules(101), cells(102), filaments(103), warp(104);
    const Stop heat[] = {
        {0.00, {0.35, 0.04, 0.00}}, {0.30, {0.80, 0.20, 0.01}}, {0.52, {1.00, 0.50, 0.06}},
        {0.72, {1.00, 0.78, 0.25}}, {0.90, {1.00, 0.94, 0.62}}, {1.00, {1.00, 1.00, 0.90}},
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Vec3 p = grid.point(x, y);
            // Warping the sample point makes the flow look turbulent rather than blobby.
            const double wx = warp.fbm(p.x * 2.0, p.y * 2.0, p.z * 2.0, 4);
            const double wy = warp.fbm(p.x * 2.0 + 5.2, p.y * 2.0 + 1.3, p.z * 2.0, 4);
            const Vec3 q(p.x + 0.35 * wx, p.y + 0.35 * wy, p.z + 0.35 * (wx - wy));
            const double grain = granules.turbulence(q.x * 14, q.y * 14, q.z * 14, 3);
            const double broad = cells.fbm(q.x * 3, q.y * 3, q.z * 3, 5);
            const double ridge = 1.0 - std::fabs(filaments.fbm(q.x * 4.5, q.y * 4.5, q.z * 4.5, 5));
            double v = 0.62 + 0.45 * broad + 0.35 * (grain - 0.25);
            v -= 0.55 * std::pow(ridge, 8.0); // thin dark filaments along the noise's zero lines
            img.set(x, y, ramp(heat, clamp01(v)));
        }
    }
    return img;
}

Image PlanetArt::iceGiant(int width, int height) {
    Image img(width, height);
    const SphereGrid grid(width, height);
    const Noise bands(201), detail(202), storm(203);
    const Stop tone[] = {
        {0.00, {0.06, 0.13, 0.42}}, {0.35, {0.13, 0.28, 0.66}}, {0.65, {0.26, 0.47, 0.85}},
        {0.85, {0.45, 0.66, 0.93}}, {1.00, {0.70, 0.85, 0.98}},
    };
    const double spotLon = 2.2, spotLat = -0.38; // radians
    const double spotHalfLon = 0.32, spotHalfLat = 0.13;
    for (int y = 0; y < height; ++y) {
        const double lat = grid.latitude(y);
        for (int x = 0; x < width; ++x) {
            const Vec3 p = grid.point(x, y);
            const double lon = grid.longitude(x);
            const double wobble = 0.22 * detail.fbm(p.x * 3, p.y * 3, p.z * 3, 5);
            const double l = lat + 0.12 * wobble;
            double v = 0.5 + 0.22 * std::sin(l * 9.0) + 0.12 * std::sin(l * 23.0 + 1.0);
            v += 0.10 * bands.fbm(p.x * 8, p.y * 8, p.z * 2, 4);
            // The storm: a dark oval with a bright rim of cloud to its south.
            double dLon = lon - spotLon;
            dLon -= 2 * pi * std::floor((dLon + pi) / (2 * pi));
            const double ex = dLon / spotHalfLon, ey = (lat - spotLat) / spotHalfLat;
            const double e = std::sqrt(ex * ex + ey * ey);
            const double swirl = 0.08 * storm.fbm(ex * 2, ey * 2, 3.0, 3);
            v -= 0.35 * (1.0 - smoothstep(0.55, 1.0, e + swirl));
            v += 0.35 * std::exp(-std::pow((e - 1.25) / 0.18, 2)) * smoothstep(-0.2, 0.6, -ey);
            // Limb of the poles a little darker, as on the real one.
            v -= 0.12 * std::pow(std::fabs(std::sin(lat)), 6);
            img.set(x, y, ramp(tone, clamp01(v)));
        }
    }
    return img;
}

Image PlanetArt::earth(int width, int height) {
    Image img(width, height);
    const SphereGrid grid(width, height);
    const Noise land(301), relief(302), climate(303), clouds(304), cloudWarp(305), ice(306);
    const Rgb deepSea(0.02, 0.07, 0.25), shallowSea(0.06, 0.30, 0.50);
    const Rgb forest(0.10, 0.32, 0.09), grass(0.30, 0.45, 0.15), desert(0.72, 0.60, 0.38);
    const Rgb mountain(0.42, 0.34, 0.26), snow(0.95, 0.96, 0.98);
    for (int y = 0; y < height; ++y) {
        const double lat = grid.latitude(y);
        for (int x = 0; x < width; ++x) {
            const Vec3 p = grid.point(x, y);
            const double elevation = land.fbm(p.x * 1.7, p.y * 1.7, p.z * 1.7, 7, 0.55) +
                                     0.15 * relief.fbm(p.x * 6, p.y * 6, p.z * 6, 4);
            const double seaLevel = 0.04;
            Rgb c;
            if (elevation < seaLevel) {
                c = Rgb::mix(shallowSea, deepSea,
                             smoothstep(seaLevel - 0.01, seaLevel - 0.22, elevation));
            } else {
                const double height01 = (elevation - seaLevel) / 0.4;
                // Deserts near the tropics, forests in the wet belts, scrub between.
                const double dryness =
                    smoothstep(0.15, 0.5, 1.0 - std::fabs(std::fabs(lat) - 0.42) * 3.0) +
                    0.5 * climate.fbm(p.x * 3, p.y * 3, p.z * 3, 4);
                c = Rgb::mix(forest, grass, smoothstep(0.0, 0.45, dryness));
                c = Rgb::mix(c, desert, smoothstep(0.45, 0.8, dryness));
                c = Rgb::mix(c, mountain, smoothstep(0.35, 0.75, height01));
                c = Rgb::mix(c, snow, smoothstep(0.8, 0.95, height01));
            }
            // Ice caps with a ragged edge.
            const double iceLine = 1.15 + 0.12 * ice.fbm(p.x * 4, p.y * 4, p.z * 4, 4);
            c = Rgb::mix(c, snow, smoothstep(iceLine - 0.03, iceLine + 0.03, std::fabs(lat)));
            // Clouds: warped noise, streaked along the latitude, heavier in the storm belts.
            const double wx = cloudWarp.fbm(p.x * 2, p.y * 2, p.z * 2, 3);
            const double cover = clouds.fbm(p.x * 3 + wx, p.y * 3 + wx, p.z * 7, 6, 0.55);
            const double belt = 0.08 * std::cos(lat * 6.0);
            const double cloud = smoothstep(0.05, 0.4, cover + belt);
            c = Rgb::mix(c, Rgb(0.97, 0.97, 1.0), 0.85 * cloud);
            img.set(x, y, c);
        }
    }
    return img;
}

Image PlanetArt::moon(int width, int height) {
    Image img(width, height);
    const SphereGrid grid(width, height);
    const Noise maria(401), dust(402);
    CraterField craters(grid);
    Rng rng(4001);
    craters.scatter(rng, 700, 0.012, 0.30, 0.22);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Vec3 p = grid.point(x, y);
            const double sea = smoothstep(0.05, 0.2, maria.fbm(p.x * 1.5, p.y * 1.5, p.z * 1.5, 5));
            const double grain = dust.fbm(p.x * 12, p.y * 12, p.z * 12, 4);
            double albedo = 0.62 + 0.06 * grain - 0.25 * sea;
            const double h = craters.height(x, y);
            albedo += 0.6 * std::max(0.0, h); // fresh rims and ejecta are bright
            const double shade = craters.shade(x, y, 1.6);
            const double v = albedo * shade;
            img.set(x, y, Rgb(v * 0.98, v * 0.97, v * 0.95));
        }
    }
    return img;
}

Image PlanetArt::mars(int width, int height) {
    Image img(width, height);
    const SphereGrid grid(width, height);
    const Noise tone(501), plains(502), grit(503), cap(504);
    CraterField craters(grid);
    Rng rng(5001);
    craters.scatter(rng, 220, 0.01, 0.16, 0.18);
    const Rgb rust(0.74, 0.36, 0.18), ochre(0.82, 0.52, 0.30), dark(0.36, 0.18, 0.11);
    for (int y = 0; y < height; ++y) {
        const double lat = grid.latitude(y);
        for (int x = 0; x < width; ++x) {
            const Vec3 p = grid.point(x, y);
            Rgb c = Rgb::mix(rust, ochre, 0.5 + 0.8 * tone.fbm(p.x * 2.5, p.y * 2.5, p.z * 2.5, 5));
            const double plain =
                smoothstep(0.02, 0.22, plains.fbm(p.x * 1.8, p.y * 1.8, p.z * 1.8, 6));
            c = Rgb::mix(c, dark, 0.75 * plain);
            c = c * (1.0 + 0.12 * grit.fbm(p.x * 16, p.y * 16, p.z * 16, 3));
            c = c * craters.shade(x, y, 1.2);
            const double capLine =
                (lat > 0 ? 1.22 : 1.36) + 0.08 * cap.fbm(p.x * 5, p.y * 5, p.z * 5, 4);
            c = Rgb::mix(c, Rgb(0.96, 0.94, 0.92),
                         smoothstep(capLine - 0.025, capLine + 0.025, std::fabs(lat)));
            img.set(x, y, c);
        }
    }
    return img;
}
