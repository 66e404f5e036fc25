// ViewFrame: the picture's camera as plain arithmetic: where a point of the world shows on the
// display, and which way to turn towards one that does not show.
#include "hud/ViewFrame.h"

#include <algorithm>
#include <cmath>

namespace {

// As GLU normalises: a null vector stays null, and says so.
bool normalised(Vec4* v) {
    const float length = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    if (length == 0.0f)
        return false;
    *v = Vec4(v->x / length, v->y / length, v->z / length, 0.0f);
    return true;
}

Vec4 cross(const Vec4& a, const Vec4& b) {
    return Vec4(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f);
}

float dot(const Vec4& a, const Vec4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

ViewFrame::ViewFrame(const Vec4& eye_, const Vec4& heading, const Vec4& up_, int width_,
                     int height_)
    : width(std::max(1, width_)), height(std::max(1, height_)), eye(eye_), directed(false) {
    // The camera looks at eye + heading, so its direction is the difference of the two as the
    // frame cycle computes them in floats: a heading lost against a large position is no heading.
    const Vec4 centre = eye_ + heading;
    ahead = Vec4(centre.x - eye_.x, centre.y - eye_.y, centre.z - eye_.z, 0.0f);
    bool directedAhead = normalised(&ahead);
    if (!directedAhead) {
        ahead = heading;
        ahead.normalize();
        ahead.w = 0.0f;
    }
    right = cross(ahead, up_);
    const bool sideways = normalised(&right);
    if (!sideways) {
        // Along up: any side will do for the stand-in, the one of the world axis least along it.
        const Vec4 other = std::fabs(ahead.x) < 0.5f ? Vec4(1, 0, 0, 0) : Vec4(0, 0, 1, 0);
        right = cross(ahead, other);
        normalised(&right);
    }
    up = cross(right, ahead);
    directed = directedAhead && sideways;
}

ViewFrame::Eye ViewFrame::toEye(const Vec4& point) const {
    const Vec4 d(point.x - eye.x, point.y - eye.y, point.z - eye.z, 0.0f);
    return {dot(d, right), dot(d, up), dot(d, ahead)};
}

// A vertical field of view of 90 degrees: a depth of one unit spans the window's height from -1
// to 1, and its width by the window's aspect.
bool ViewFrame::project(const Eye& e, float* x, float* y) const {
    if (e.ahead <= nearPlane)
        return false;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float ndcX = e.right / (e.ahead * aspect);
    const float ndcY = e.up / e.ahead;
    *x = 0.5f + 0.5f * ndcX;
    *y = 0.5f + 0.5f * ndcY;
    return std::fabs(ndcX) <= 1.0f && std::fabs(ndcY) <= 1.0f;
}

float ViewFrame::pixelsPerUnit(const Eye& e) const {
    return 0.5f * static_cast<float>(height) / std::max(e.ahead, nearPlane);
}

// Ahead or behind, a point's place on the picture's plane lies along its sideways and upward
// parts, in pixels alike: that is the way the camera turns to face it soonest.
void ViewFrame::turnTowards(const Eye& e, float* dx, float* dy) const {
    // Within this angle of straight behind, the way round is anyone's guess; radians.
    const float straight = 1e-4f;
    const float across = std::sqrt(e.right * e.right + e.up * e.up);
    if (across <= straight * std::fabs(e.ahead) || across == 0.0f) {
        *dx = 0.0f;
        *dy = e.ahead >= 0.0f ? 1.0f : -1.0f;
        return;
    }
    *dx = e.right / across;
    *dy = e.up / across;
}
