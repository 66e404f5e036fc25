// HudText: a line of the display, drawn over the scene in white on a dark backing, in a font that
// grows with the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class HudText {
public:
    enum Align { left, right, centre };

    // The window's drawable area, pixels; picks the font. Called when the window changes size.
    static void fitTo(int width, int height);
    static int windowWidth();  // pixels
    static int windowHeight(); // pixels
    static void* font();       // the GLUT bitmap font in use

    // The height of a line and the width of a text in the display's 0..1 coordinates.
    static float lineHeight();
    static float widthOf(const char* text);

    // Draws text with its baseline at y, its left edge, right edge or middle at x (0..1 across the
    // window, 0..1 up it), over everything drawn before it. At most 80 characters are drawn.
    static void draw(float x, float y, const char* text, Align align = left);

    // Several lines drawn as draw() draws each, their backings in one batch and their texts after:
    // one change of state for them all, which the browser pays for in calls.
    struct Line {
        float x, y; // as draw() takes them
        std::string text;
        Align align;
    };
    static void draw(const std::vector<Line>& lines);

    // Bitmap text is queued by Mesa and otherwise drawn with the next object's texture in use,
    // which then keeps that texture's storage alive after glDeleteTextures: a leak per photon and
    // explosion. Any draw empties that queue; one point outside the view draws no pixel.
    static void flush();

private:
    struct Placed; // a line where it goes, its backing's corners and its text cut to length
    static Placed place(float x, float y, const char* text, Align align);
    static void drawPlaced(const Placed* placed, size_t count);

    static int width;    // pixels of the window's drawable area
    static int height;   // pixels
    static void* chosen; // the GLUT bitmap font for that size
};
