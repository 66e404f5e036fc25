// BitmapFont: a fixed-cell bitmap font of 256 glyphs, as glutBitmapCharacter draws them.
#pragma once

class BitmapFont {
public:
    int width;                 // pixels per glyph row; at most 8
    int height;                // pixel rows per glyph
    int descent;               // pixel rows below the baseline
    int advance;               // pixels the raster position moves on after a glyph
    const unsigned char* rows; // 256 glyphs of height bytes, top row first, bit 7 leftmost

    // The 8 x 13 fixed font that looks like GLUT_BITMAP_8_BY_13; its table is generated at build
    // time from the public-domain X11 misc-fixed font.
    static const BitmapFont& fixed8x13();
};
