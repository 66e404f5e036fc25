// StarBox: the star-textured cube, 40 units across, around the whole scene.
#include "objects/StarBox.h"

#include <GL/gl.h>

namespace {

// One corner of a face: texture coordinates s, t, then the corner in world units.
struct Corner {
    int s, t;
    int x, y, z;
};

const int h = 20; // half the edge of the cube, world units

// Six faces of four corners; each face shows the whole image once.
const Corner faces[24] = {
    {0, 0, -h, -h, -h}, {0, 1, -h, h, -h},  {1, 1, h, h, -h},  {1, 0, h, -h, -h}, // z = -20
    {0, 0, -h, -h, h},  {0, 1, h, -h, h},   {1, 1, h, h, h},   {1, 0, -h, h, h},  // z = 20
    {0, 0, h, -h, -h},  {0, 1, h, -h, h},   {1, 1, h, h, h},   {1, 0, h, h, -h},  // x = 20
    {0, 0, -h, -h, h},  {0, 1, -h, -h, -h}, {1, 1, -h, h, -h}, {1, 0, -h, h, h},  // x = -20
    {0, 0, -h, h, -h},  {0, 1, h, h, -h},   {1, 1, h, h, h},   {1, 0, -h, h, h},  // y = 20
    {0, 0, -h, -h, -h}, {0, 1, -h, -h, h},  {1, 1, h, -h, h},  {1, 0, h, -h, -h}, // y = -20
};

} // namespace

StarBox::StarBox(const char* imageFile) : TexturedObject(Vec4(0.0f, 0.0f, 0.0f, 1.0f), imageFile) {}

int StarBox::type() const {
    return ObjectType::StarBox;
}

void StarBox::draw() {
    glBegin(GL_QUADS);
    for (const Corner& c : faces) {
        glTexCoord2i(c.s, c.t);
        glVertex3i(c.x, c.y, c.z);
    }
    glEnd();
}
