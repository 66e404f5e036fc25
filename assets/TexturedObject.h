// TexturedObject: a space object that owns one texture and binds it around its drawing.
#pragma once

#include "assets/Texture.h"
#include "core/SpaceObject.h"

class TexturedObject : public SpaceObject {
public:
    Texture texture;

    TexturedObject(const Vec4& position, const char* imageFile);
    void beginDraw() override;
    void endDraw() override;
};
