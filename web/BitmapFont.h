// BitmapFont: a fixed-cell bitmap font of 256 glyphs, as glutBitmapCharacter draws them.
#pragma once

class BitmapFont {
public:
    int width;                  // pixels per glyph row; at most 16
    int height;                 // pixel rows per glyph
    int descent;                // pixel rows below the baseline
    int advance;                // pixels the raster position moves on after a glyph
    const unsigned short* rows; // 256 glyphs of height rows, top row first, bit 15 leftmost

    // The public-domain X11 misc-fixed fonts, their tables generated at build time. The 8 x 13 and
    // 9 x 15 fonts look like GLUT's fonts of those names; the 10 x 20 and 12 x 24 fonts stand in
    // for GLUT's Helvetica 18 and Times Roman 24, of about the same size.
    static const BitmapFont& fixed8x13();
    static const BitmapFont& fixed9x15();
    static const BitmapFont& fixed10x20();
    static const BitmapFont& fixed12x24();
};
