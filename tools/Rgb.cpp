// Rgb: a colour with red, green and blue in 0..1 (values outside are clamped only when written).
#include "Rgb.h"

#include <cmath>

Rgb Rgb::mix(const Rgb& a, const Rgb& b, double t) {
    if (!(t > 0))
        t = 0;
    if (t > 1)
        t = 1;
    return a + (b - a) * t;
}

std::uint8_t Rgb::toByte(double value) {
    if (!(value > 0))
        return 0;
    if (value >= 1)
        return 255;
    return static_cast<std::uint8_t>(std::floor(value * 255.0 + 0.5));
}

double Rgb::luminance() const {
    return 0.299 * r + 0.587 * g + 0.114 * b;
}
