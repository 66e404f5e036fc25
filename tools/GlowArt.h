// GlowArt: the soft round sprites of photons and explosion particles, on black.
#pragma once

#include "Image.h"

class GlowArt {
public:
    // Both are drawn with additive blending: black adds nothing, so everything outside the round
    // glow, and the whole border of the square, is exactly black.
    static Image photon(int size);
    // Nearly white, so that each particle's own colour tints it.
    static Image explosion(int size);
};
