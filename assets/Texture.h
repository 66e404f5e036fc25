// Texture: one OpenGL 2-D texture made from an image file.
#pragma once

class Texture {
public:
    unsigned int id; // GL texture name

    static int liveCount; // textures made and not yet destroyed

    explicit Texture(const char* imageFile);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
};
