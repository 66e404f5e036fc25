// Vec4: the four-lane float vector of positions, velocities, forces and particle colours.
#include "core/Vec4.h"

#include <cmath>

#if !defined(KESTRION_NO_SIMD) && (defined(__SSE__) || defined(__x86_64__))
#include <xmmintrin.h>
#define KESTRION_SSE 1
#endif

#ifdef KESTRION_SSE
// Objects holding Vec4 members come from the ordinary allocator, so every load and store is
// unaligned.
static inline __m128 load(const Vec4& v) {
    // Reads four consecutive floats starting at x, so x, y, z and w must stay adjacent and in that
    // order in the class.
    return _mm_loadu_ps(&v.x);
}
static inline Vec4 store(__m128 r) {
    Vec4 out;
    _mm_storeu_ps(&out.x, r);
    return out;
}
#endif

Vec4 Vec4::operator+(const Vec4& b) const {
#ifdef KESTRION_SSE
    return store(_mm_add_ps(load(*this), load(b)));
#else
    return Vec4(x + b.x, y + b.y, z + b.z, w + b.w);
#endif
}

Vec4& Vec4::operator+=(const Vec4& b) {
#ifdef KESTRION_SSE
    _mm_storeu_ps(&x, _mm_add_ps(load(*this), load(b)));
#else
    x += b.x;
    y += b.y;
    z += b.z;
    w += b.w;
#endif
    return *this;
}

Vec4 Vec4::operator-(const Vec4& b) const {
#ifdef KESTRION_SSE
    return store(_mm_sub_ps(load(*this), load(b)));
#else
    return Vec4(x - b.x, y - b.y, z - b.z, w - b.w);
#endif
}

Vec4 Vec4::cross(const Vec4& b) const {
#ifdef KESTRION_SSE
    const __m128 a4 = load(*this);
    const __m128 b4 = load(b);
    // (a.y, a.z, a.x, a.w) * (b.z, b.x, b.y, b.w) - (a.z, a.x, a.y, a.w) * (b.y, b.z, b.x, b.w)
    const __m128 aYZX = _mm_shuffle_ps(a4, a4, _MM_SHUFFLE(3, 0, 2, 1));
    // The selectors run from the highest lane down: (3, 1, 0, 2) puts z, x, y, w in lanes 0 to 3,
    // so (1, 2, 3, 4) becomes (3, 1, 2, 4).
    const __m128 bZXY = _mm_shuffle_ps(b4, b4, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 aZXY = _mm_shuffle_ps(a4, a4, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 bYZX = _mm_shuffle_ps(b4, b4, _MM_SHUFFLE(3, 0, 2, 1));
    return store(_mm_sub_ps(_mm_mul_ps(aYZX, bZXY), _mm_mul_ps(aZXY, bYZX)));
#else
    // The w term is 0 for finite products but NaN once w * b.w overflows, as in the SSE branch.
    return Vec4(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x, w * b.w - w * b.w);
#endif
}

Vec4 Vec4::scaled(float s) const {
    // Since w is set rather than scaled, adding two scaled vectors gives w = 2; length and dot
    // ignore it.
    return Vec4(s * x, s * y, s * z, 1.0f);
}

Vec4 Vec4::scaled4(float s) const {
    return Vec4(s * x, s * y, s * z, s * w);
}

Vec4 Vec4::divided4(float s) const {
    // An s of zero makes r infinite, and zero lanes then become NaN; callers must rule it out.
    const float r = 1.0f / s;
    return Vec4(r * x, r * y, r * z, r * w);
}

float Vec4::length() const {
    return std::sqrt((x * x + y * y) + z * z);
}

float Vec4::dot(const Vec4& b) const {
    // Sums from z down, whereas length starts at x; float rounding depends on the order, so
    // regrouping either can change last bits and the replays that rest on them.
    return (z * b.z + y * b.y) + x * b.x;
}

void Vec4::normalize() {
    const float minLength = 0.000001f;
    const float len = length();
    // Keeps the reciprocal below finite for a zero vector. For example, (3, 0, 4) has length 5 and
    // becomes about (0.6, 0, 0.8).
    if (len < minLength) {
        x = 1.0f;
        y = 0.0f;
        z = 0.0f;
        return;
    }
    const float r = 1.0f / len;
    x *= r;
    y *= r;
    z *= r;
}
