// NearPass: how near, and when, two things flying straight at constant speeds pass each other.
#include "hud/NearPass.h"

#include <cmath>

void NearPass::closest(const Vec4& p, const Vec4& w, float* seconds, float* distance) {
    const float ww = w.x * w.x + w.y * w.y + w.z * w.z;
    const float pw = p.x * w.x + p.y * w.y + p.z * w.z;
    const float t = ww > 0.0f && pw < 0.0f ? -pw / ww : 0.0f;
    const float x = p.x + w.x * t, y = p.y + w.y * t, z = p.z + w.z * t;
    *seconds = t;
    *distance = std::sqrt(x * x + y * y + z * z);
}
