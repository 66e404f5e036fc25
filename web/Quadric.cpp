// Quadric: GLU's quadric object for the browser build, drawing spheres with GLU's tessellation.
#include "web/Quadric.h"

// Buffer objects are GL 1.5; the browser's GL emulation has them too.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace {

const int cacheSize = 240; // GLU cuts slices and stacks below this many
const double pi = 3.14159265358979323846;

} // namespace

Quadric::Quadric()
    : textured(false), buffer(0), cachedRadius(-1.0), cachedSlices(0), cachedStacks(0),
      cachedTextured(false) {}

Quadric::~Quadric() {
    if (buffer != 0)
        glDeleteBuffers(1, &buffer);
}

// The same vertices, normals and texture coordinates as GLU's filled sphere with smooth normals
// facing outwards. GLU sends each band as a quad strip; WebGL has no quads, so each quad goes as
// two triangles, split where GL splits it: texture coordinates are interpolated per triangle, and
// on a coarse sphere the other diagonal would bend the texture visibly. With texturing GLU draws
// the polar bands as quads too (the apex needs a texture coordinate per neighbour); without it
// they are fans, here unrolled into their triangles in the fan's order.
void Quadric::tessellate(double radius, int slices, int stacks) const {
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

    vertices.clear();
    auto vertex = [this](float nx, float ny, float nz, float s, float t, float x, float y,
                         float z) {
        vertices.insert(vertices.end(), {nx, ny, nz});
        if (textured)
            vertices.insert(vertices.end(), {s, t});
        vertices.insert(vertices.end(), {x, y, z});
    };
    // One vertex of ring j (j = 0 at the +z pole) at slice i, with its normal and texture
    // coordinates: s runs once around from the +y axis, t from 0 at the -z pole to 1 at the +z
    // pole.
    auto corner = [&](int i, int j) {
        vertex(sinSlice[i] * sinStack[j], cosSlice[i] * sinStack[j], cosStack[j],
               1.0f - static_cast<float>(i) / slices, 1.0f - static_cast<float>(j) / stacks,
               ringRadius[j] * sinSlice[i], ringRadius[j] * cosSlice[i], ringZ[j]);
    };
    const float r = static_cast<float>(radius);
    int first = 0;
    int last = stacks;
    if (!textured) {
        first = 1;
        last = stacks - 1;
        for (int i = slices; i > 0; --i) {
            vertex(0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, r);
            corner(i, 1);
            corner(i - 1, 1);
        }
        const int k = stacks - 1;
        for (int i = 0; i < slices; ++i) {
            vertex(0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, -r);
            corner(i, k);
            corner(i + 1, k);
        }
    }
    for (int j = first; j < last; ++j) {
        for (int i = 0; i < slices; ++i) {
            // Two triangles split along the same diagonal as GL splits GLU's quads.
            corner(i, j + 1);
            corner(i, j);
            corner(i + 1, j);
            corner(i, j + 1);
            corner(i + 1, j);
            corner(i + 1, j + 1);
        }
    }
    if (buffer == 0)
        glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    cachedRadius = radius;
    cachedSlices = slices;
    cachedStacks = stacks;
    cachedTextured = textured;
}

// One draw for the whole sphere from its buffer: the browser's GL emulation turns every
// immediate-mode call into a call from WebAssembly into JavaScript, three of them a vertex, and
// copies client-side arrays into a buffer at every draw. The vertex arrays are switched off and
// the buffer unbound afterwards, as every other array drawing in the game expects them.
void Quadric::sphere(double radius, int slices, int stacks) const {
    if (slices >= cacheSize)
        slices = cacheSize - 1;
    if (stacks >= cacheSize)
        stacks = cacheSize - 1;
    if (slices < 2 || stacks < 1 || radius < 0.0)
        return;
    if (radius != cachedRadius || slices != cachedSlices || stacks != cachedStacks ||
        textured != cachedTextured)
        tessellate(radius, slices, stacks);

    const int floatsPerVertex = textured ? 8 : 6;
    const GLsizei stride = floatsPerVertex * sizeof(float); // bytes
    // Offsets into the bound buffer, which GL takes in place of pointers.
    auto offset = [](size_t floats) {
        return reinterpret_cast<const void*>(floats * sizeof(float));
    };
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, stride, offset(0));
    if (textured) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, stride, offset(3));
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, offset(floatsPerVertex - 3));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()) / floatsPerVertex);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (textured)
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}
