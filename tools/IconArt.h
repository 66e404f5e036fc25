// IconArt: the game's icon, the burning sun in its corona, painted at any size.
#pragma once

#include "Image.h"

#include <cstdint>
#include <vector>

class IconArt {
public:
    // sunMap is the sun's surface map as the game wraps it around its sphere. The result holds
    // size x size RGBA pixels, top row first, alpha not premultiplied.
    static std::vector<std::uint8_t> sun(const Image& sunMap, int size);
};
