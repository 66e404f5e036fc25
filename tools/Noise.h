// Noise: seeded 3-D gradient noise with optional periodic lattices, and fractal sums of it.
#pragma once

#include <cstdint>

class Noise {
public:
    explicit Noise(std::uint32_t seed);

    // About -1..1. A period p > 0 makes the field repeat every p lattice cells along that axis,
    // which is how pictures that must tile are made; 0 means no repeat.
    double gradient(double x, double y, double z, int periodX = 0, int periodY = 0) const;
    // Octaves of gradient noise, each at twice the frequency (and period) and gain times the
    // amplitude of the one before, scaled back to about -1..1.
    double fbm(double x, double y, double z, int octaves, double gain = 0.5, int periodX = 0,
               int periodY = 0) const;
    // Like fbm but summing |noise|: billowy, 0..about 1, with sharp creases at the zero crossings.
    double turbulence(double x, double y, double z, int octaves, double gain = 0.5, int periodX = 0,
                      int periodY = 0) const;

private:
    double corner(int ix, int iy, int iz, double fx, double fy, double fz) const;

    std::uint32_t seed; // selects one of many unrelated fields
};
