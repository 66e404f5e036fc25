// Sprite: a textured square that always faces the camera.
#include "objects/Sprite.h"

#include <GL/gl.h>

Sprite::Sprite(const Vec4& position_, float halfSize_, const char* imageFile)
    : TexturedObject(position_, imageFile), halfSize(halfSize_) {}

// The camera matrix is a rotation R then a translation; multiplying by Rᵀ with the sprite's
// position as translation cancels the rotation, so the local x and y axes are the screen's right
// and up at the sprite's world position.
void Sprite::draw() {
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    auto swap = [&m](int a, int b) {
        const float t = m[a];
        m[a] = m[b];
        m[b] = t;
    };
    swap(1, 4);
    swap(2, 8);
    swap(6, 9);
    m[12] = position.x;
    m[13] = position.y;
    m[14] = position.z;
    glMultMatrixf(m);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_DST_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const float s = halfSize;
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-s, -s);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(s, -s);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(s, s);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-s, s);
    glEnd();
    glDisable(GL_BLEND);
}
