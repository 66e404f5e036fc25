// Curves: the shaping functions that turn noise values into masks and blends.
#pragma once

class Curves {
public:
    static double clamp01(double v);
    // 0 below edge0, 1 above edge1, a smooth S between (edge1 may be below edge0 to reverse it).
    static double smoothstep(double edge0, double edge1, double v);
};
