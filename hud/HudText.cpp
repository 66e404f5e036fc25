// HudText: a line of the display, drawn over the scene in white on a dark backing, in a font that
// grows with the window.
#include "hud/HudText.h"

#include "hud/GlStateScope.h"

#include <GL/glut.h>

// After the standard header, whose macros it uses.
#include <GL/freeglut_ext.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const int lineLength = 80; // characters drawn of one line

// The fonts by the window's smaller side: the 8 by 13 font up to the game's own 400 by 400 and a
// little beyond, larger ones as the window grows.
const struct {
    int fromPixels;    // smaller side of the window, pixels
    void* font;        // GLUT bitmap font
    int linePixels;    // baseline to baseline, pixels
    int ascentPixels;  // of the backing above the baseline, pixels
    int descentPixels; // of the backing below the baseline, pixels
} sizes[] = {
    {0, GLUT_BITMAP_8_BY_13, 15, 11, 3},
    {600, GLUT_BITMAP_9_BY_15, 18, 12, 4},
    {900, GLUT_BITMAP_HELVETICA_18, 22, 15, 5},
    {1300, GLUT_BITMAP_TIMES_ROMAN_24, 29, 20, 7},
};

int sizeFor(int width, int height) {
    const int smaller = std::min(width, height);
    int chosen = 0;
    for (int i = 0; i < static_cast<int>(sizeof sizes / sizeof sizes[0]); ++i)
        if (smaller >= sizes[i].fromPixels)
            chosen = i;
    return chosen;
}

} // namespace

int HudText::width = 400;
int HudText::height = 400;
void* HudText::chosen = GLUT_BITMAP_8_BY_13;

void HudText::fitTo(int width_, int height_) {
    // A minimised window may report no area; its picture is not seen.
    if (width_ <= 0 || height_ <= 0)
        return;
    width = width_;
    height = height_;
    chosen = sizes[sizeFor(width, height)].font;
}

int HudText::windowWidth() {
    return width;
}

int HudText::windowHeight() {
    return height;
}

void* HudText::font() {
    return chosen;
}

float HudText::lineHeight() {
    return static_cast<float>(sizes[sizeFor(width, height)].linePixels) / height;
}

float HudText::widthOf(const char* text) {
    const std::string line(text, strnlen(text, lineLength));
    const int pixels =
        glutBitmapLength(chosen, reinterpret_cast<const unsigned char*>(line.c_str()));
    return static_cast<float>(pixels) / width;
}

struct HudText::Placed {
    float left, right, top, bottom, baseline; // the display's 0..1 coordinates
    std::string text;
};

HudText::Placed HudText::place(float x, float y, const char* text, Align align) {
    const auto& size = sizes[sizeFor(width, height)];
    std::string line(text, strnlen(text, lineLength));
    const float textWidth = widthOf(line.c_str());
    if (align == right)
        x -= textWidth;
    else if (align == centre)
        x -= textWidth * 0.5f;
    return {x,
            x + textWidth,
            y + static_cast<float>(size.ascentPixels) / height,
            y - static_cast<float>(size.descentPixels) / height,
            y,
            std::move(line)};
}

// A single line is drawn without gathering it into a list: every line of the display takes this
// path every frame.
void HudText::draw(float x, float y, const char* text, Align align) {
    const Placed line = place(x, y, text, align);
    drawPlaced(&line, 1);
}

void HudText::draw(const std::vector<Line>& lines) {
    std::vector<Placed> placed;
    placed.reserve(lines.size());
    for (const Line& line : lines)
        placed.push_back(place(line.x, line.y, line.text.c_str(), line.align));
    drawPlaced(placed.data(), placed.size());
}

void HudText::drawPlaced(const Placed* placed, size_t count) {
    const float padX = 3.0f / width;  // backing beyond the text, pixels over the window's width
    const float padY = 1.0f / height; // pixels over the window's height
    const float backingAlpha = 0.7f;  // dark enough to read white on the sun's glare

    const GlStateScope overScene({{GlStateScope::depthTest, false}});
    {
        const GlStateScope backing({{GlStateScope::blend, true}});
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(0.0f, 0.0f, 0.0f, backingAlpha);
        glBegin(GL_QUADS);
        for (const Placed* p = placed; p != placed + count; ++p) {
            glVertex2f(p->left - padX, p->bottom - padY);
            glVertex2f(p->right + padX, p->bottom - padY);
            glVertex2f(p->right + padX, p->top + padY);
            glVertex2f(p->left - padX, p->top + padY);
        }
        glEnd();
    }
    glColor3f(1.0f, 1.0f, 1.0f);
    for (const Placed* p = placed; p != placed + count; ++p) {
        glRasterPos2f(p->left, p->baseline);
        // A whole line at once: in the browser a line is one draw, where a glyph at a time costs
        // a draw each.
        glutBitmapString(chosen, reinterpret_cast<const unsigned char*>(p->text.c_str()));
    }
}

void HudText::flush() {
    const float outside = -1.0f; // a coordinate beyond the 0..1 view of the display
    glBegin(GL_POINTS);
    glVertex2f(outside, outside);
    glEnd();
}
