// ViewFrame: the picture's camera as plain arithmetic: where a point of the world shows on the
// display, and which way to turn towards one that does not show.
#pragma once

#include "core/Vec4.h"

class ViewFrame {
public:
    // A point along the camera's axes, world units.
    struct Eye {
        float right, up, ahead;
    };

    // The camera as the frame cycle places it: at eye, looking along heading (the ship's velocity),
    // with up as its up; under the projection of a window of width by height pixels.
    ViewFrame(const Vec4& eye, const Vec4& heading, const Vec4& up, int width, int height);

    static constexpr float nearPlane = 0.1f; // world units, as the projection's

    // False when the heading is null or along up: the view then has no direction (the camera's
    // matrix is singular), and nothing in the picture can be pointed at. The axes are then those
    // of a stand-in heading: the way forward thrust would push (Vec4::normalize's choice).
    bool valid() const { return directed; }

    Eye toEye(const Vec4& point) const;
    // Where a point along the axes shows on the display, 0..1 across and up the window; false when
    // it lies behind the near plane or outside the window.
    bool project(const Eye& e, float* x, float* y) const;
    // Pixels on the display a world unit spans at the point's depth (ahead of the near plane).
    float pixelsPerUnit(const Eye& e) const;
    // The way to turn towards a point, as a unit direction on the display in pixels (x right, y
    // up): the shortest way round, ahead or behind. Straight behind has no such way, and is then
    // straight down; straight ahead, straight up.
    void turnTowards(const Eye& e, float* dx, float* dy) const;

    int width, height;     // pixels of the window
    Vec4 eye;              // world units
    Vec4 right, up, ahead; // unit axes of the camera (or of the stand-in heading)

private:
    bool directed; // the heading gives the view a direction
};
