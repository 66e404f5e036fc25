// CameraMatrix: the viewing transform of gluLookAt, for the browser build.
#include "web/CameraMatrix.h"

#include <GL/gl.h>

#include <cmath>

namespace {

struct Axis {
    float x, y, z; // direction, world units
};

Axis cross(const Axis& a, const Axis& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector stays zero, as in GLU: a degenerate view then yields a singular matrix, not NaNs.
void normalize(Axis& a) {
    const float length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    if (length == 0.0f)
        return;
    a.x /= length;
    a.y /= length;
    a.z /= length;
}

} // namespace

void CameraMatrix::lookAt(double eyeX, double eyeY, double eyeZ, double centreX, double centreY,
                          double centreZ, double upX, double upY, double upZ) {
    Axis forward = {static_cast<float>(centreX - eyeX), static_cast<float>(centreY - eyeY),
                    static_cast<float>(centreZ - eyeZ)};
    const Axis up = {static_cast<float>(upX), static_cast<float>(upY), static_cast<float>(upZ)};
    normalize(forward);
    Axis side = cross(forward, up);
    normalize(side);
    const Axis trueUp = cross(side, forward);

    // Column-major: the rows of the rotation are side, up and -forward.
    const GLfloat m[16] = {side.x, trueUp.x, -forward.x, 0.0f, side.y, trueUp.y, -forward.y, 0.0f,
                           side.z, trueUp.z, -forward.z, 0.0f, 0.0f,   0.0f,     0.0f,       1.0f};
    glMultMatrixf(m);
    glTranslatef(static_cast<float>(-eyeX), static_cast<float>(-eyeY), static_cast<float>(-eyeZ));
}
