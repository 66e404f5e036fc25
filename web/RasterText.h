// RasterText: GL's raster position and bitmap characters, drawn as pixel quads in WebGL.
#pragma once

class BitmapFont;

class RasterText {
public:
    static float windowX; // raster position, window pixels from the left edge
    static float windowY; // raster position, window pixels from the bottom edge
    static float depth;   // raster position in normalised device coordinates, -1 near to 1 far
    static bool valid;    // false once a position falls outside the clip volume

    // glRasterPos: transforms (x, y, 0, 1) by the current model-view and projection matrices and
    // the viewport. A point outside the clip volume makes the position invalid.
    static void moveTo(float x, float y);

    // glBitmap of one glyph at the raster position, in the current colour, depth-tested at the
    // raster depth when depth testing is on and never textured; then the position moves on by
    // the font's advance. Nothing is drawn, and the position stays, while it is invalid; codes
    // outside 0..255 are ignored.
    static void drawCharacter(const BitmapFont& font, int code);

    // The glyphs of a string as drawCharacter draws them one by one, in one draw a line: a
    // newline takes the raster position back to where the line began and one glyph height down,
    // as glutBitmapString does.
    static void drawText(const BitmapFont& font, const unsigned char* text);

private:
    // The quads of one line's glyphs, from the raster position onwards; moves it on.
    static void drawLine(const BitmapFont& font, const unsigned char* text, int length);
};
