// Curves: the shaping functions that turn noise values into masks and blends.
#include "Curves.h"

#include <algorithm>

double Curves::clamp01(double v) {
    return std::max(0.0, std::min(1.0, v));
}

double Curves::smoothstep(double edge0, double edge1, double v) {
    const double t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}
