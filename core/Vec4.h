// Vec4: the four-lane float vector of positions, velocities, forces and particle colours.
#pragma once

class alignas(16) Vec4 {
public:
    float x, y, z, w;

    Vec4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    // Four-lane SIMD operations: w takes part like the other lanes.
    Vec4 operator+(const Vec4& b) const;
    Vec4& operator+=(const Vec4& b);
    Vec4 operator-(const Vec4& b) const;
    Vec4 cross(const Vec4& b) const; // w of the result is a.w*b.w - a.w*b.w

    Vec4 scaled(float s) const;     // w of the result is exactly 1
    Vec4 scaled4(float s) const;    // all four lanes
    Vec4 divided4(float s) const;   // all four lanes, by one reciprocal
    float length() const;           // x, y, z only
    float dot(const Vec4& b) const; // x, y, z only
    void normalize();               // in place; w kept; below 1e-6 becomes the unit x axis
};
