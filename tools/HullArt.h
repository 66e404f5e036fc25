// HullArt: the enemy fighter's hull texture, laid out as HullAtlas says.
#pragma once

#include "Image.h"

class HullArt {
public:
    static Image paint(int size);
};
