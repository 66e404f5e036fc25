// PlanetArt: the surface maps of the sun and the planets, each wrapped once around a sphere.
#include "PlanetArt.h"

#include "Curves.h"

#include "CraterField.h"
#include "Noise.h"
#include "Rng.h"
#include "SphereGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// Paints each map pixel by pixel: SphereGrid turns the pixel into a point of the sphere, seeded
// Noise fields sampled there build up a value or a colour, and the result goes into the Image. The
// sun and the ice giant reduce everything to one value looked up in a colour ramp, while the
// others blend colours or a grey albedo directly. The moon and Mars complete their CraterField
// before the painting loop reads it. Seeds are constants, so changing one, or the order of random
// draws, changes the picture.
const double pi = 3.14159265358979323846;

// Piecewise-linear colour ramp over 0..1.
struct Stop {
    double at;
    Rgb colour;
};

// Stops must be in strictly ascending order, since the blend divides by the gap between
// neighbours. Values outside the stops take the nearest end colour. In the sun's ramp, 0.38 lies
// halfway between the stops at 0.28 and 0.48 and gives an even mix of the two.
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
    const Noise granules(101), cells(102), filaments(103), warp(104), flare(105);
    const Stop heat[] = {
        {0.00, {0.30, 0.03, 0.00}}, {0.28, {0.72, 0.16, 0.01}}, {0.48, {0.98, 0.42, 0.04}},
        {0.66, {1.00, 0.66, 0.14}}, {0.82, {1.00, 0.86, 0.42}}, {1.00, {1.00, 0.99, 0.86}},
    };
    // Sunspots: centre (longitude, latitude) in radians and angular radius.
    const struct {
        double lon, lat, radius;
    } spots[] = {{0.9, 0.30, 0.14}, {1.15, 0.25, 0.07}, {3.6, -0.22, 0.11}, {5.1, 0.16, 0.06}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Vec3 p = grid.point(x, y);
            // Warping the sample point makes the flow look turbulent rather than blobby.
            const double wx = warp.fbm(p.x * 2.0, p.y * 2.0, p.z * 2.0, 4);
            // The shifted sample position makes this offset differ from wx although both come from
            // the same noise.
            const double wy = warp.fbm(p.x * 2.0 + 5.2, p.y * 2.0 + 1.3, p.z * 2.0, 4);
            const Vec3 q(p.x + 0.3 * wx, p.y + 0.3 * wy, p.z + 0.3 * (wx - wy));
            const double grain = granules.turbulence(q.x * 22, q.y * 22, q.z * 22, 2);
            const double broad = cells.fbm(q.x * 2.5, q.y * 2.5, q.z * 2.5, 5);
            // Peaks at 1 where the noise crosses zero. The 14th power below keeps only a thin
            // line: noise of 0.05 leaves about 0.49, noise of 0.2 only about 0.04.
            const double ridge = 1.0 - std::fabs(filaments.fbm(q.x * 3.5, q.y * 3.5, q.z * 3.5, 5));
            const double hot = flare.fbm(q.x * 5, q.y * 5, q.z * 5, 4);
            double v = 0.70 + 0.28 * broad - 0.22 * (grain - 0.3);
            v -= 0.30 * std::pow(ridge, 14.0); // thin dark filaments along the noise's zero lines
            v += 0.25 * Curves::smoothstep(0.25, 0.55, hot); // bright faculae
            for (const auto& spot : spots) {
                // The spot's centre as a unit vector, with z along the spin axis.
                const Vec3 c(std::cos(spot.lat) * std::cos(spot.lon),
                             std::cos(spot.lat) * std::sin(spot.lon), std::sin(spot.lat));
                // Straight-line distance in units of the spot's radius; the broad noise shifts it
                // so that the outline is not a perfect circle.
                const double d = (p - c).length() / spot.radius + 0.25 * broad;
                // The two steps add up: below 0.35 a spot takes away 0.74 in all, between 0.5 and
                // 0.7 only this 0.34.
                v -= 0.34 * (1.0 - Curves::smoothstep(0.7, 1.0, d));  // penumbra
                v -= 0.40 * (1.0 - Curves::smoothstep(0.35, 0.5, d)); // umbra
            }
            img.set(x, y, ramp(heat, Curves::clamp01(v)));
        }
    }
    return img;
}

Image PlanetArt::iceGiant(int width, int height) {
    Image img(width, height);
    const SphereGrid grid(width, height);
    const Noise bands(201), swirl(202), storm(203), cirrus(204);
    const Stop tone[] = {
        {0.00, {0.05, 0.10, 0.36}}, {0.30, {0.10, 0.22, 0.60}}, {0.60, {0.20, 0.40, 0.82}},
        {0.82, {0.36, 0.60, 0.92}}, {1.00, {0.62, 0.80, 0.97}},
    };
    const double spotLon = 2.2, spotLat = -0.38; // radians
    const double spotHalfLon = 0.30, spotHalfLat = 0.12;
    for (int y = 0; y < height; ++y) {
        const double lat = grid.latitude(y);
        for (int x = 0; x < width; ++x) {
            const Vec3 p = grid.point(x, y);
            const double lon = grid.longitude(x);
            // Bands: a noise of latitude alone, its boundaries bent by slow swirls.
            const double bend = 0.09 * swirl.fbm(p.x * 3, p.y * 3, p.z * 3, 5);
            // Bending the latitude before the lookup makes the band edges wavy while each band
            // keeps its tone along its length.
            const double l = lat + bend;
            double v =
                0.52 + 0.55 * bands.fbm(l * 2.2, 0.5, 0.5, 4, 0.6) + 0.06 * std::sin(l * 11.0);
            // Bright cirrus streaks, stretched along the latitude.
            const double streak = cirrus.fbm(p.x * 1.6, p.y * 1.6, p.z * 14, 5);
            // The second factor keeps the streaks away from the equator, with none below 0.15
            // radians of latitude.
            v += 0.4 * Curves::smoothstep(0.22, 0.55, streak) *
                 Curves::smoothstep(0.15, 0.45, std::fabs(lat));
            // The storm: a dark oval with a bright rim of cloud to its south.
            double dLon = lon - spotLon;
            // Brings the difference into -pi..pi, so the storm is measured the short way round and
            // is not cut at the map's seam. A difference of 3.8 becomes about -2.48.
            dLon -= 2 * pi * std::floor((dLon + pi) / (2 * pi));
            // Offsets scaled by the half-axes, so e is 1 on an ellipse of 0.30 by 0.12 radians.
            const double ex = dLon / spotHalfLon, ey = (lat - spotLat) / spotHalfLat;
            const double e = std::sqrt(ex * ex + ey * ey);
            const double curl = 0.1 * storm.fbm(ex * 2, ey * 2, 3.0, 3);
            v -= 0.38 * (1.0 - Curves::smoothstep(0.5, 1.0, e + curl));
            // The rim is brightest at e = 1.2, just outside the dark oval. The second factor fades
            // it out on the northern side, where -ey is negative.
            v += 0.45 * std::exp(-std::pow((e - 1.2) / 0.16, 2)) *
                 Curves::smoothstep(-0.3, 0.7, -ey);
            // Darker towards the poles, as on the real one.
            v -= 0.15 * std::pow(std::fabs(std::sin(lat)), 4);
            img.set(x, y, ramp(tone, Curves::clamp01(v)));
        }
    }
    return img;
}

Image PlanetArt::earth(int width, int height) {
    Image img(width, height);
    const SphereGrid grid(width, height);
    const Noise land(301), relief(302), climate(303), clouds(304), cloudWarp(305), ice(306);
    const Rgb deepSea(0.03, 0.10, 0.32), shallowSea(0.07, 0.33, 0.52);
    const Rgb forest(0.09, 0.28, 0.08), grass(0.32, 0.44, 0.16), desert(0.76, 0.63, 0.40);
    const Rgb mountain(0.40, 0.33, 0.26), snow(0.95, 0.96, 0.98);
    const double seaLevel = 0.07;
    for (int y = 0; y < height; ++y) {
        const double lat = grid.latitude(y);
        for (int x = 0; x < width; ++x) {
            const Vec3 p = grid.point(x, y);
            const double elevation = land.fbm(p.x * 1.3, p.y * 1.3, p.z * 1.3, 8, 0.55) +
                                     0.12 * relief.fbm(p.x * 5, p.y * 5, p.z * 5, 5);
            Rgb c;
            if (elevation < seaLevel) {
                // The edges are given high to low so that the blend grows with depth: shallow
                // colour down to 0.065, fully deep from -0.05.
                c = Rgb::mix(shallowSea, deepSea,
                             Curves::smoothstep(seaLevel - 0.005, seaLevel - 0.12, elevation));
            } else {
                // Height above the sea in units of 0.35, so elevation 0.42 gives 1. It is not
                // clamped, because the snow blend reaches up to 1.1.
                const double height01 = (elevation - seaLevel) / 0.35;
                // Deserts near the tropics, forests in the wet belts, scrub between.
                const double tropic = 1.0 - std::fabs(std::fabs(lat) - 0.4) * 3.5;
                // With neutral noise, latitude 0.4 gives 0.6, which is full desert, while the
                // equator gives -0.24, which is forest.
                const double dryness =
                    0.6 * tropic + 0.6 * climate.fbm(p.x * 2.5, p.y * 2.5, p.z * 2.5, 5);
                c = Rgb::mix(forest, grass, Curves::smoothstep(-0.1, 0.3, dryness));
                c = Rgb::mix(c, desert, Curves::smoothstep(0.3, 0.6, dryness));
                // Mountain and snow come after the climate colours so that height overrides them.
                c = Rgb::mix(c, mountain, Curves::smoothstep(0.4, 0.8, height01));
                c = Rgb::mix(c, snow, 0.8 * Curves::smoothstep(0.9, 1.1, height01));
                c = c * (0.9 + 0.25 * relief.fbm(p.x * 20, p.y * 20, p.z * 20, 3));
            }
            // Ice caps whose edge breaks up into floes: the noise moves the edge by more than the
            // width of the blend, so the coarse polar triangles of the sphere show no clean disc.
            const double iceLine = 1.25 + 0.1 * ice.fbm(p.x * 3, p.y * 3, p.z * 3, 4);
            // The same ice noise sampled at a finer scale, added to the latitude below so that
            // patches appear on both sides of the line.
            const double floes = ice.fbm(p.x * 14, p.y * 14, p.z * 14, 3);
            c = Rgb::mix(
                c, snow,
                Curves::smoothstep(iceLine - 0.1, iceLine + 0.03, std::fabs(lat) + 0.12 * floes));
            // Clouds: twice-warped noise gives swirls; stretched along the latitude.
            const Vec3 q(p.x + 0.5 * cloudWarp.fbm(p.x * 2, p.y * 2, p.z * 2, 4),
                         p.y + 0.5 * cloudWarp.fbm(p.x * 2 + 3.1, p.y * 2, p.z * 2, 4),
                         p.z + 0.5 * cloudWarp.fbm(p.x * 2, p.y * 2 + 7.7, p.z * 2, 4));
            // The second warp samples the noise at the already warped q but moves the original p,
            // so the displacements do not pile up.
            const Vec3 r(p.x + 0.35 * cloudWarp.fbm(q.x * 4, q.y * 4, q.z * 4 + 1.9, 3),
                         p.y + 0.35 * cloudWarp.fbm(q.x * 4 + 5.3, q.y * 4, q.z * 4, 3),
                         p.z + 0.35 * cloudWarp.fbm(q.x * 4, q.y * 4 + 2.6, q.z * 4, 3));
            const double cover = clouds.fbm(r.x * 2.5, r.y * 2.5, r.z * 5, 6, 0.55);
            // Adds cloud at the equator and near latitudes of 1 radian, and thins it near 0.5,
            // where the cosine reaches -1.
            const double belt = 0.1 * std::cos(lat * 6.2);
            // The power thins the wisps and leaves full cover alone: 0.5 becomes about 0.38, 1
            // stays 1.
            const double cloud = std::pow(Curves::smoothstep(-0.05, 0.4, cover + belt), 1.4);
            c = Rgb::mix(c, Rgb(0.96, 0.97, 1.0), 0.9 * cloud);
            img.set(x, y, c);
        }
    }
    return img;
}

Image PlanetArt::moon(int width, int height) {
    Image img(width, height);
    const SphereGrid grid(width, height);
    const Noise maria(401), dust(402), rays(403);
    CraterField craters(grid);
    // A fixed seed scatters the same craters on each run.
    Rng rng(4001);
    craters.scatter(rng, 420, 0.010, 0.22, 0.16);
    // Two young craters throw bright rays across the surface.
    const struct { double lon, lat, radius; } young[] = {{4.3, -0.7, 0.05}, {1.2, 0.35, 0.035}};
    for (const auto& crater : young) {
        const Vec3 c(std::cos(crater.lat) * std::cos(crater.lon),
                     std::cos(crater.lat) * std::sin(crater.lon), std::sin(crater.lat));
        craters.addCrater(c, crater.radius, 0.25);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Vec3 p = grid.point(x, y);
            const double sea =
                Curves::smoothstep(0.0, 0.25, maria.fbm(p.x * 1.4, p.y * 1.4, p.z * 1.4, 6, 0.55));
            const double grain = dust.fbm(p.x * 14, p.y * 14, p.z * 14, 4);
            double albedo = 0.62 + 0.07 * grain - 0.3 * sea;
            const double h = craters.height(x, y);
            // Only ground above zero brightens, by 0.08 for each 0.01 of height; crater floors are
            // not darkened here.
            albedo += 0.08 * std::max(0.0, h) / 0.01; // fresh rims and ejecta are bright
            for (const auto& crater : young) {
                const Vec3 c(std::cos(crater.lat) * std::cos(crater.lon),
                             std::cos(crater.lat) * std::sin(crater.lon), std::sin(crater.lat));
                // A tangent frame at the crater, to measure the bearing of each point from it.
                Vec3 east = Vec3(0, 0, 1).cross(c);
                // The cross product has length cos(latitude), so it must be normalised. A crater
                // exactly at a pole would give length zero, so young craters must lie off the
                // poles.
                east = east * (1.0 / east.length());
                const Vec3 north = c.cross(east);
                // The bearing jumps at plus or minus pi, but it is used only through its cosine
                // and sine, so the rays have no seam.
                const double bearing = std::atan2(p.dot(north), p.dot(east));
                const double d = (p - c).length() / crater.radius;
                // Skips the crater's inside and the far hemisphere. From here d is at least 1, so
                // the exponentials below never exceed 1.
                if (d < 1.0 || p.dot(c) < 0)
                    continue;
                // Broad rays by bearing, frayed along their length by noise of the position.
                const double streak =
                    rays.fbm(std::cos(bearing) * 3, std::sin(bearing) * 3, crater.lon, 2);
                const double fray = 0.5 + rays.fbm(p.x * 10, p.y * 10, p.z * 10, 3);
                // Rays fade slowly, to about 37% nine radii beyond the rim.
                albedo += 0.22 * Curves::smoothstep(0.0, 0.35, streak) * Curves::clamp01(fray) *
                          std::exp(-(d - 1.0) / 9.0);
                albedo += 0.15 * std::exp(-(d - 1.0) * 1.5); // the bright ejecta close by
            }
            const double v = albedo * craters.shade(x, y, 0.6);
            img.set(x, y, Rgb(v * 0.98, v * 0.97, v * 0.95));
        }
    }
    return img;
}

Image PlanetArt::mars(int width, int height) {
    Image img(width, height);
    const SphereGrid grid(width, height);
    const Noise tone(501), plains(502), grit(503), cap(504), scar(505);
    CraterField craters(grid);
    Rng rng(5001);
    craters.scatter(rng, 200, 0.01, 0.14, 0.16);
    // A great shield volcano: a broad rise with a caldera at its summit.
    const double volcanoLon = 3.9, volcanoLat = 0.32, volcanoRadius = 0.16; // radians
    const Vec3 volcano(std::cos(volcanoLat) * std::cos(volcanoLon),
                       std::cos(volcanoLat) * std::sin(volcanoLon), std::sin(volcanoLat));
    // This pass finishes the relief before the second loop shades it, so shading sees the volcano
    // as well as the craters.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double d = (grid.point(x, y) - volcano).length() / volcanoRadius;
            // A gentle cone ending in a steep scarp all round.
            const double cone =
                std::max(0.0, 1.0 - d) * 0.15 + 0.08 * Curves::smoothstep(1.1, 0.85, d);
            // cone is measured in volcano radii; the product converts it to the scale of the
            // sphere. At the summit that is 0.23 * 0.16, about 0.037.
            craters.addHeight(x, y, cone * volcanoRadius);
        }
    }
    // The caldera has a quarter of the volcano's radius and shares its centre.
    craters.addCrater(volcano, 0.04, 0.3);
    const Rgb rust(0.72, 0.34, 0.17), ochre(0.84, 0.55, 0.32), dark(0.38, 0.19, 0.12);
    for (int y = 0; y < height; ++y) {
        const double lat = grid.latitude(y);
        for (int x = 0; x < width; ++x) {
            const Vec3 p = grid.point(x, y);
            const double lon = grid.longitude(x);
            // Brighter, dustier highlands in the south.
            const double highland = Curves::smoothstep(0.1, -0.5, lat);
            Rgb c = Rgb::mix(rust, ochre,
                             0.35 + 0.3 * highland +
                                 0.7 * tone.fbm(p.x * 2.5, p.y * 2.5, p.z * 2.5, 5));
            // Subtracting the highland term makes dark plains rarer in the south.
            const double plain = Curves::smoothstep(
                -0.1, 0.3, plains.fbm(p.x * 1.6, p.y * 1.6, p.z * 1.6, 7, 0.55) - 0.25 * highland);
            c = Rgb::mix(c, dark, 0.75 * plain);
            const double slopes = (p - volcano).length() / volcanoRadius;
            // Dusty slopes: 60% ochre at the summit, about 22% one volcano radius away.
            c = Rgb::mix(c, ochre * 1.05, 0.6 * std::exp(-slopes * slopes));
            // A long canyon system along the equator, frayed by noise.
            if (lon > 1.0 && lon < 2.9) {
                const double path = -0.14 + 0.05 * std::sin(lon * 3.0) +
                                    0.03 * scar.fbm(p.x * 6, p.y * 6, p.z * 6, 3);
                // Half-width of the canyon in radians, hiding the image's width inside this block.
                // The noise term is smaller than the base, which keeps the divisor below positive.
                const double width = 0.03 + 0.02 * scar.fbm(p.x * 9, p.y * 9, p.z * 9 + 4.0, 3);
                const double across = (lat - path) / width;
                // Falls to zero at longitudes 1.0 and 2.9, the limits of the enclosing test, so
                // the canyon tapers out instead of ending in a hard edge.
                const double along =
                    Curves::smoothstep(1.0, 1.3, lon) * Curves::smoothstep(2.9, 2.5, lon);
                c = Rgb::mix(c, dark * 0.8, 0.85 * along * std::exp(-across * across));
                // A paler strip 1.6 half-widths south of the centre line, like a lit wall.
                c = c * (1.0 + 0.25 * along * std::exp(-std::pow(across + 1.6, 2) * 2.0));
            }
            c = c * (1.0 + 0.1 * grit.fbm(p.x * 16, p.y * 16, p.z * 16, 3));
            // Relief shading comes before the caps, so the frost is laid over it unshaded.
            c = c * craters.shade(x, y, 1.0);
            // Polar caps fraying into frost patches at their edge.
            const double capLine =
                (lat > 0 ? 1.26 : 1.38) + 0.08 * cap.fbm(p.x * 3, p.y * 3, p.z * 3, 4);
            const double frost = cap.fbm(p.x * 16, p.y * 16, p.z * 16, 3);
            // The northern line lies at 1.26 radians and the southern at 1.38, so the southern cap
            // is smaller.
            c = Rgb::mix(
                c, Rgb(0.96, 0.94, 0.92),
                Curves::smoothstep(capLine - 0.1, capLine + 0.03, std::fabs(lat) + 0.12 * frost));
            img.set(x, y, c);
        }
    }
    return img;
}
