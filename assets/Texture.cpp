// Texture: one OpenGL 2-D texture made from an image file.
#include "assets/Texture.h"

#include "assets/ImageCache.h"

#include <GL/gl.h>

int Texture::liveCount = 0;

namespace {

const GLint defaultUnpackAlignment = 4; // bytes, GL's initial value

} // namespace

Texture::Texture(const char* imageFile) : id(0) {
    glEnable(GL_TEXTURE_2D);
    GLuint name = 0;
    glGenTextures(1, &name);
    id = name;
    glBindTexture(GL_TEXTURE_2D, id);

    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    const std::shared_ptr<const ImageCache::Picture> picture = ImageCache::load(imageFile, maxSide);

    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);

    glPixelStorei(GL_UNPACK_ALIGNMENT, picture->rowAlignment);
    // GL_RGB means three components as the number 3 does; WebGL accepts only the name.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, picture->width, picture->height, 0, GL_RGB,
                 GL_UNSIGNED_BYTE, picture->pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, defaultUnpackAlignment);
    glDisable(GL_TEXTURE_2D);
    ++liveCount;
}

Texture::~Texture() {
    GLuint name = id;
    glDeleteTextures(1, &name);
    --liveCount;
}
