// TexturedObject: a space object that owns one texture and binds it around its drawing.
#include "assets/TexturedObject.h"

#include <GL/gl.h>

TexturedObject::TexturedObject(const Vec4& position, const char* imageFile)
    : SpaceObject(position), texture(imageFile) {}

void TexturedObject::beginDraw() {
    glPushMatrix();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

void TexturedObject::endDraw() {
    glDisable(GL_TEXTURE_2D);
    glPopMatrix();
}
