// Noise: seeded 3-D gradient noise with optional periodic lattices, and fractal sums of it.
#include "Noise.h"

#include <cmath>

namespace {

// Builds gradient noise in layers: gradient finds the lattice cell around a point, corner hashes
// each of its eight corners with the seed, and the results are blended. fbm and turbulence call
// gradient once per octave and divide by the summed amplitudes. The only state is the seed, so
// equal seeds and arguments give equal values. fade has zero slope at 0 and 1, which hides the
// cell borders.
double fade(double t) {
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// C++ remainders keep the sign of the dividend, so negatives need the shift: with period 4, -1
// becomes 3 and 4 becomes 0.
int wrap(int i, int period) {
    if (period <= 0)
        return i;
    i %= period;
    return i < 0 ? i + period : i;
}

} // namespace

Noise::Noise(std::uint32_t s) : seed(s) {}

// Hashes the seed and the corner's indices, then returns the dot product of the hashed direction
// and the offset from that corner. The rotations between the indices stop swapped coordinates from
// cancelling out.
double Noise::corner(int ix, int iy, int iz, double fx, double fy, double fz) const {
    std::uint32_t h = seed * 0x27D4EB2Du;
    h ^= static_cast<std::uint32_t>(ix) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(iy) * 0xC2B2AE35u;
    h = (h << 11) | (h >> 21);
    h ^= static_cast<std::uint32_t>(iz) * 0x165667B1u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // The twelve edge directions of a cube: no axis is favoured.
    switch (h % 12u) {
    case 0:
        return fx + fy;
    case 1:
        return -fx + fy;
    case 2:
        return fx - fy;
    case 3:
        return -fx - fy;
    case 4:
        return fx + fz;
    case 5:
        return -fx + fz;
    case 6:
        return fx - fz;
    case 7:
        return -fx - fz;
    case 8:
        return fy + fz;
    case 9:
        return -fy + fz;
    case 10:
        return fy - fz;
    default:
        return -fy - fz;
    }
}

double Noise::gradient(double x, double y, double z, int periodX, int periodY) const {
    const double flx = std::floor(x), fly = std::floor(y), flz = std::floor(z);
    const int x0 = static_cast<int>(flx), y0 = static_cast<int>(fly), z0 = static_cast<int>(flz);
    const double fx = x - flx, fy = y - fly, fz = z - flz;
    // Both neighbours are wrapped, so the last cell of a period shares its far corner with the
    // first cell.
    const int xa = wrap(x0, periodX), xb = wrap(x0 + 1, periodX);
    const int ya = wrap(y0, periodY), yb = wrap(y0 + 1, periodY);
    const int za = z0, zb = z0 + 1;
    const double u = fade(fx), v = fade(fy), w = fade(fz);
    const double n000 = corner(xa, ya, za, fx, fy, fz);
    const double n100 = corner(xb, ya, za, fx - 1, fy, fz);
    const double n010 = corner(xa, yb, za, fx, fy - 1, fz);
    const double n110 = corner(xb, yb, za, fx - 1, fy - 1, fz);
    const double n001 = corner(xa, ya, zb, fx, fy, fz - 1);
    const double n101 = corner(xb, ya, zb, fx - 1, fy, fz - 1);
    const double n011 = corner(xa, yb, zb, fx, fy - 1, fz - 1);
    const double n111 = corner(xb, yb, zb, fx - 1, fy - 1, fz - 1);
    const double nx00 = lerp(n000, n100, u), nx10 = lerp(n010, n110, u);
    const double nx01 = lerp(n001, n101, u), nx11 = lerp(n011, n111, u);
    return lerp(lerp(nx00, nx10, v), lerp(nx01, nx11, v), w);
}

double Noise::fbm(double x, double y, double z, int octaves, double gain, int periodX,
                  int periodY) const {
    double sum = 0, amplitude = 1, total = 0, frequency = 1;
    for (int i = 0; i < octaves; ++i) {
        // The period doubles with the frequency, so every octave repeats at the same input
        // distance: period 4 becomes 8 cells at double frequency, still 4 units of x.
        const int scale = 1 << i;
        sum += amplitude * gradient(x * frequency, y * frequency, z * frequency, periodX * scale,
                                    periodY * scale);
        total += amplitude;
        amplitude *= gain;
        frequency *= 2;
    }
    // Three octaves at gain 0.5 divide by 1.75; zero octaves give 0.
    return total > 0 ? sum / total : 0;
}

double Noise::turbulence(double x, double y, double z, int octaves, double gain, int periodX,
                         int periodY) const {
    double sum = 0, amplitude = 1, total = 0, frequency = 1;
    for (int i = 0; i < octaves; ++i) {
        const int scale = 1 << i;
        sum += amplitude * std::fabs(gradient(x * frequency, y * frequency, z * frequency,
                                              periodX * scale, periodY * scale));
        total += amplitude;
        amplitude *= gain;
        frequency *= 2;
    }
    return total > 0 ? sum / total : 0;
}
