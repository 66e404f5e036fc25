// Quadric: GLU's quadric object for the browser build, drawing spheres with GLU's tessellation.
#include "web/Quadric.h"

#include <GL/gl.h>

#include <cmath>
#include <vector>

namespace {

const int cacheSize = 240; // GLU cuts slices and stacks below this many
const double pi = 3.14159265358979323846;

} // namespace

Quadric::Quadric() : textured(false) {}

// The same vertices, normals and texture coordinates as GLU's filled sphere with smooth normals
// facing outwards. GLU sends each band as a quad strip; WebGL has no quads, so each quad goes as
// two triangles, split where GL splits it: texture coordinates are interpolated per triangle, and
// on a coarse sphere the other diagonal would bend the texture visibly. With texturing GLU draws
// the polar bands as quads too (the apex needs a texture coordinate per neighbour); without it
// they are fans.
void Quadric::sphere(double radius, int slices, int stacks) const {
    if (slices >= cacheSize)
        slices = cacheSize - 1;
    if (stacks >= cacheSize)
        stacks = cacheSize - 1;
    if (slices < 2 || stacks < 1 || radius < 0.0)
        return;

    std::vector<float> sinSlice(slices + 1), cosSlice(slices + 1); // around the z axis
    std::vector<float> sinStack(stacks + 1), cosStack(stacks + 1); // from the +z pole, unit
    std::vector<float> ringRadius(stacks + 1), ringZ(stacks + 1);  // world units
    for (int i = 0; i < slices; ++i) {
        const float angle = static_cast<float>(2 * pi * i / slices);
        sinSlice[i] = std::sin(angle);
        cosSlice[i] = std::cos(angle);
    }
    sinSlice[slices] = sinSlice[0];
    cosSlice[slices] = cosSlice[0];
    for (int j = 0; j <= stacks; ++j) {
        const float angle = static_cast<float>(pi * j / stacks);
        sinStack[j] = std::sin(angle);
        cosStack[j] = std::cos(angle);
        ringRadius[j] = static_cast<float>(radius * std::sin(angle));
        ringZ[j] = static_cast<float>(radius * std::cos(angle));
    }
    // The poles come to a point.
    ringRadius[0] = 0.0f;
    ringRadius[stacks] = 0.0f;

    int first = 0;
    int last = stacks;
    if (!textured) {
        first = 1;
        last = stacks - 1;
        glBegin(GL_TRIANGLE_FAN);
        glNormal3f(0.0f, 0.0f, 1.0f);
        glVertex3f(0.0f, 0.0f, static_cast<float>(radius));
        for (int i = slices; i >= 0; --i) {
            glNormal3f(sinSlice[i] * sinStack[1], cosSlice[i] * sinStack[1], cosStack[1]);
            glVertex3f(ringRadius[1] * sinSlice[i], ringRadius[1] * cosSlice[i], ringZ[1]);
        }
        glEnd();
        glBegin(GL_TRIANGLE_FAN);
        glNormal3f(0.0f, 0.0f, -1.0f);
        glVertex3f(0.0f, 0.0f, static_cast<float>(-radius));
        const int k = stacks - 1;
        for (int i = 0; i <= slices; ++i) {
            glNormal3f(sinSlice[i] * sinStack[k], cosSlice[i] * sinStack[k], cosStack[k]);
            glVertex3f(ringRadius[k] * sinSlice[i], ringRadius[k] * cosSlice[i], ringZ[k]);
        }
        glEnd();
    }
    // One vertex of ring j (j = 0 at the +z pole) at slice i, with its normal and texture
    // coordinates: s runs once around from the +y axis, t from 0 at the -z pole to 1 at the +z
    // pole.
    auto corner = [&](int i, int j) {
        glNormal3f(sinSlice[i] * sinStack[j], cosSlice[i] * sinStack[j], cosStack[j]);
        if (textured)
            glTexCoord2f(1.0f - static_cast<float>(i) / slices,
                         1.0f - static_cast<float>(j) / stacks);
        glVertex3f(ringRadius[j] * sinSlice[i], ringRadius[j] * cosSlice[i], ringZ[j]);
    };
    for (int j = first; j < last; ++j) {
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < slices; ++i) {
            // Two triangles split along the same diagonal as GL splits GLU's quads.
            corner(i, j + 1);
            corner(i, j);
            corner(i + 1, j);
            corner(i, j + 1);
            corner(i + 1, j);
            corner(i + 1, j + 1);
        }
        glEnd();
    }
}
