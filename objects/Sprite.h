// Sprite: a textured square that always faces the camera.
#pragma once

#include "assets/TexturedObject.h"

class Sprite : public TexturedObject {
public:
    float halfSize; // world units, half the square's edge

    Sprite(const Vec4& position, float halfSize, const char* imageFile);
    void draw() override;
};
