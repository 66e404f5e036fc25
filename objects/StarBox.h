// StarBox: the star-textured cube, 40 units across, around the whole scene.
#pragma once

#include "assets/TexturedObject.h"

class StarBox : public TexturedObject {
public:
    explicit StarBox(const char* imageFile);
    int type() const override;
    void draw() override;
};
