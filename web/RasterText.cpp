// RasterText: GL's raster position and bitmap characters, drawn as pixel quads in WebGL.
#include "web/RasterText.h"

#include "web/BitmapFont.h"

#include <GL/gl.h>

#include <cmath>
#include <vector>

float RasterText::windowX = 0.0f;
float RasterText::windowY = 0.0f;
float RasterText::depth = 0.0f;
bool RasterText::valid = true;

namespace {

const int glyphCount = 256;
const unsigned leftmost = 0x8000; // a glyph row's bit of its leftmost pixel

// out = m * v for a column-major 4 x 4 matrix.
void transform(const GLfloat* m, const float* v, float* out) {
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
}

} // namespace

void RasterText::moveTo(float x, float y) {
    GLfloat modelView[16];
    GLfloat projection[16];
    GLint viewport[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);

    const float object[4] = {x, y, 0.0f, 1.0f};
    float eye[4];
    float clip[4];
    transform(modelView, object, eye);
    transform(projection, eye, clip);
    const float w = clip[3];
    valid = std::fabs(clip[0]) <= w && std::fabs(clip[1]) <= w && std::fabs(clip[2]) <= w;
    if (!valid)
        return;
    windowX = viewport[0] + (clip[0] / w + 1.0f) * 0.5f * viewport[2];
    windowY = viewport[1] + (clip[1] / w + 1.0f) * 0.5f * viewport[3];
    depth = clip[2] / w;
}

void RasterText::drawCharacter(const BitmapFont& font, int code) {
    if (code < 0 || code >= glyphCount)
        return;
    const unsigned char character = static_cast<unsigned char>(code);
    drawLine(font, &character, 1);
}

void RasterText::drawText(const BitmapFont& font, const unsigned char* text) {
    const float lineStartX = windowX;
    const unsigned char* line = text;
    for (const unsigned char* c = text;; ++c) {
        if (*c != '\0' && *c != '\n')
            continue;
        drawLine(font, line, static_cast<int>(c - line));
        if (*c == '\0')
            return;
        windowX = lineStartX;
        windowY -= font.height;
        line = c + 1;
    }
}

// Each horizontal run of set pixels becomes one quad, placed in normalised device coordinates
// with both matrices set to identity, so that it covers exactly the pixels glBitmap would. The
// whole line goes in one draw from an array: the browser's GL emulation makes every
// immediate-mode vertex a call from WebAssembly into JavaScript.
void RasterText::drawLine(const BitmapFont& font, const unsigned char* text, int length) {
    if (!valid || length <= 0)
        return;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0)
        return;
    const float toNdcX = 2.0f / viewport[2];
    const float toNdcY = 2.0f / viewport[3];

    static std::vector<float> corners; // x, y, z of each quad's corners; kept to save allocations
    corners.clear();
    for (int k = 0; k < length; ++k) {
        const float left = std::floor(windowX) - viewport[0];
        const float bottom = std::floor(windowY) - font.descent - viewport[1];
        const unsigned short* glyph = font.rows + text[k] * font.height;
        for (int row = 0; row < font.height; ++row) {
            const unsigned bits = glyph[row];
            const float y0 = (bottom + (font.height - 1 - row)) * toNdcY - 1.0f;
            const float y1 = y0 + toNdcY;
            int column = 0;
            while (column < font.width) {
                if (!(bits & (leftmost >> column))) {
                    ++column;
                    continue;
                }
                const int start = column;
                while (column < font.width && (bits & (leftmost >> column)))
                    ++column;
                const float x0 = (left + start) * toNdcX - 1.0f;
                const float x1 = (left + column) * toNdcX - 1.0f;
                corners.insert(corners.end(),
                               {x0, y0, depth, x1, y0, depth, x1, y1, depth, x0, y1, depth});
            }
        }
        windowX += font.advance;
    }
    if (corners.empty())
        return;

    const GLboolean wasTextured = glIsEnabled(GL_TEXTURE_2D);
    GLint matrixMode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, corners.data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(corners.size() / 3));
    glDisableClientState(GL_VERTEX_ARRAY);

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(matrixMode));
    if (wasTextured)
        glEnable(GL_TEXTURE_2D);
}
