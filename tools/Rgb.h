// Rgb: a colour with red, green and blue in 0..1 (values outside are clamped only when written).
#pragma once

#include <cstdint>

class Rgb {
public:
    double r = 0, g = 0, b = 0; // intensity, 1 = full

    Rgb() = default;
    Rgb(double red, double green, double blue) : r(red), g(green), b(blue) {}

    Rgb operator+(const Rgb& o) const { return {r + o.r, g + o.g, b + o.b}; }
    Rgb operator-(const Rgb& o) const { return {r - o.r, g - o.g, b - o.b}; }
    Rgb operator*(double k) const { return {r * k, g * k, b * k}; }
    Rgb operator*(const Rgb& o) const { return {r * o.r, g * o.g, b * o.b}; }
    Rgb& operator+=(const Rgb& o) {
        r += o.r;
        g += o.g;
        b += o.b;
        return *this;
    }

    // a at t = 0, b at t = 1; t is clamped to 0..1.
    static Rgb mix(const Rgb& a, const Rgb& b, double t);
    // One channel to a byte: clamped to 0..1 and rounded half up, the same on every platform.
    static std::uint8_t toByte(double value);
    double luminance() const;
};
