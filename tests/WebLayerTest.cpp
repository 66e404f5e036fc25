// The browser build's stand-ins for GLU and GL bitmaps, drawn here beside the real ones in Mesa:
// the web build only links them, so this is where their likeness to GLU and GL is checked.
#include "support/GlContext.h"
#include "web/BitmapFont.h"
#include "web/CameraMatrix.h"
#include "web/Quadric.h"
#include "web/RasterText.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

const int windowSize = GlContext::windowSize;
const auto readFrame = GlContext::readFrame;
const auto clearFrame = GlContext::clearFrame;

// Pixels whose channels differ by more than a rounding step.
int differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int count = 0;
    for (size_t i = 0; i < a.size(); i += 3) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(a[i + c] - b[i + c]) > 8) {
                ++count;
                break;
            }
        }
    }
    return count;
}

int lit(const std::vector<unsigned char>& frame) {
    int count = 0;
    for (size_t i = 0; i < frame.size(); i += 3)
        count += frame[i] + frame[i + 1] + frame[i + 2] > 0;
    return count;
}

// A texture whose every texel differs from its neighbours, so misplaced coordinates show.
GLuint makeStripes() {
    const int side = 64;
    std::vector<unsigned char> texels(side * side * 3);
    for (int t = 0; t < side; ++t) {
        for (int s = 0; s < side; ++s) {
            unsigned char* p = &texels[(t * side + s) * 3];
            p[0] = static_cast<unsigned char>(s * 4);
            p[1] = static_cast<unsigned char>(t * 4);
            p[2] = static_cast<unsigned char>(((s / 8 + t / 8) % 2) * 255);
        }
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, side, side, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    return id;
}

// A sphere seen from an angle, textured and lit, so that its silhouette, its texture coordinates
// and its normals all reach the picture.
// Ours, when given, is one quadric for every sphere, as a planet keeps its own, so that its kept
// triangles must follow each change of radius, tessellation and texturing; else GLU's.
std::vector<unsigned char> drawSphere(Quadric* ours, bool textured, double radius, int slices,
                                      int stacks) {
    clearFrame();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, 1, 0.1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(3, -2, 2, 0, 0, 0, 0, 0, 1);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat light[4] = {1, -1, 1, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    if (textured) {
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    if (ours != nullptr) {
        ours->textured = textured;
        ours->sphere(radius, slices, stacks);
    } else {
        GLUquadric* quadric = gluNewQuadric();
        gluQuadricTexture(quadric, textured ? GL_TRUE : GL_FALSE);
        gluSphere(quadric, radius, slices, stacks);
        gluDeleteQuadric(quadric);
    }
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    return readFrame();
}

TEST(WebLayerTest, SphereMatchesGluSphere) {
    GlContext::ensure();
    const GLuint texture = makeStripes();
    struct Case {
        bool textured;
        double radius;
        int slices, stacks;
    };
    // The planets' 16 x 10 at two sizes, shapes that show the poles and a coarse band, and the
    // finest sphere GLU makes (finer is cut to it).
    const Case cases[] = {{true, 1.5, 16, 10},  {true, 1.2, 16, 10}, {true, 1.5, 5, 3},
                          {false, 1.5, 16, 10}, {false, 1.5, 7, 2},  {true, 1.5, 300, 300}};
    Quadric quadric;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.textured ? "textured " : "plain ") << c.radius << ", "
                                        << c.slices << " x " << c.stacks);
        glBindTexture(GL_TEXTURE_2D, texture);
        const std::vector<unsigned char> glu =
            drawSphere(nullptr, c.textured, c.radius, c.slices, c.stacks);
        const std::vector<unsigned char> ours =
            drawSphere(&quadric, c.textured, c.radius, c.slices, c.stacks);
        // The ships draw from client memory next: no buffer or array may be left on.
        GLint bound = -1;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
        EXPECT_EQ(bound, 0);
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY) || glIsEnabled(GL_NORMAL_ARRAY) ||
                     glIsEnabled(GL_TEXTURE_COORD_ARRAY));
        ASSERT_GT(lit(glu), 20000);
        // Rounding of the caches (floats here and in GLU) moves a few edge pixels.
        EXPECT_LT(differing(glu, ours), lit(glu) / 100);
    }
    GLuint name = texture;
    glDeleteTextures(1, &name);
}

TEST(WebLayerTest, SphereRejectsWhatGluRejects) {
    GlContext::ensure();
    for (const int slices : {1, 0}) {
        clearFrame();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor3f(1, 1, 1);
        Quadric().sphere(0.5, slices, 4);
        Quadric().sphere(-0.5, 8, 4);
        Quadric().sphere(0.5, 8, 0);
        EXPECT_EQ(lit(readFrame()), 0);
    }
}

TEST(WebLayerTest, LookAtMatchesGluLookAt) {
    GlContext::ensure();
    struct Case {
        double eye[3], centre[3], up[3];
    };
    const Case cases[] = {
        {{0, 0, 9}, {0, 0, 8.9}, {0, 1, 0}},       // the player's start
        {{3, -2, 5}, {-1, 4, 0.5}, {0.3, 1, 0.2}}, // up not at right angles to the view
        {{1, 1, 1}, {1, 1, 1}, {0, 1, 0}},         // eye on the centre: no direction at all
        {{0, 0, 0}, {0, 1, 0}, {0, 1, 0}},         // looking along up
    };
    for (const Case& c : cases) {
        GLfloat glu[16];
        GLfloat ours[16];
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(c.eye[0], c.eye[1], c.eye[2], c.centre[0], c.centre[1], c.centre[2], c.up[0],
                  c.up[1], c.up[2]);
        glGetFloatv(GL_MODELVIEW_MATRIX, glu);
        glLoadIdentity();
        CameraMatrix::lookAt(c.eye[0], c.eye[1], c.eye[2], c.centre[0], c.centre[1], c.centre[2],
                             c.up[0], c.up[1], c.up[2]);
        glGetFloatv(GL_MODELVIEW_MATRIX, ours);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(ours[i], glu[i], 1e-5)
                << "element " << i << " for eye " << c.eye[0] << "," << c.eye[1] << "," << c.eye[2];
    }
}

// Two glyphs of a small font: a frame with a hole and one that reaches the cell's every corner.
BitmapFont fixtureFont() {
    // Rows are 16 bits, the leftmost pixel the top bit; the glyphs are 8 pixels wide.
    static unsigned short rows[256 * 5];
    const unsigned char ring[5] = {0xF8, 0x88, 0xA8, 0x88, 0xF8};
    const unsigned char corners[5] = {0x81, 0x00, 0x18, 0x00, 0x81};
    for (int r = 0; r < 5; ++r) {
        rows['o' * 5 + r] = static_cast<unsigned short>(ring[r] << 8);
        rows['x' * 5 + r] = static_cast<unsigned short>(corners[r] << 8);
    }
    return BitmapFont{8, 5, 1, 9, rows};
}

// The same text through GL's own raster position and glBitmap, with the same metrics.
void drawWithGlBitmap(const BitmapFont& font, float x, float y, const char* text) {
    glRasterPos2f(x, y);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (const char* c = text; *c != '\0'; ++c) {
        unsigned char bottomUp[64];
        for (int r = 0; r < font.height; ++r)
            bottomUp[r] =
                static_cast<unsigned char>(font.rows[*c * font.height + font.height - 1 - r] >> 8);
        glBitmap(font.width, font.height, 0, static_cast<float>(font.descent),
                 static_cast<float>(font.advance), 0, bottomUp);
    }
}

TEST(WebLayerTest, TextMatchesGlBitmapAtTheRasterPosition) {
    GlContext::ensure();
    const BitmapFont font = fixtureFont();
    struct Case {
        float x, y; // raster position in the 0..1 square of the heads-up display
    };
    // The display's own places, a position between pixels, the edge, and one outside.
    const Case cases[] = {
        {0.55f, 0.55f}, {0.25f, 0.6f}, {0.3013f, 0.4477f}, {0.98f, 0.0f}, {1.2f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y);
        // GL's glBitmap, ours a glyph at a time, ours a line at a time.
        std::vector<unsigned char> frames[3];
        for (int way = 0; way < 3; ++way) {
            GlContext::clearToOverlay();
            glColor3f(1, 0.5f, 0.25f);
            if (way == 0) {
                drawWithGlBitmap(font, c.x, c.y, "oxo");
            } else {
                RasterText::moveTo(c.x, c.y);
                if (way == 1) {
                    for (const char* t = "oxo"; *t != '\0'; ++t)
                        RasterText::drawCharacter(font, *t);
                } else {
                    RasterText::drawText(font, reinterpret_cast<const unsigned char*>("oxo"));
                }
            }
            frames[way] = readFrame();
        }
        EXPECT_EQ(differing(frames[0], frames[1]), 0);
        EXPECT_EQ(lit(frames[1]), c.x > 1.0f ? 0 : lit(frames[0]));
        EXPECT_EQ(frames[2], frames[1]);
    }
    glEnable(GL_DEPTH_TEST);
}

// A newline starts the next line where the first began, one glyph height lower, as freeglut's
// glutBitmapString does; the raster position ends after the last glyph.
TEST(WebLayerTest, TextStartsANewLineBelowTheFirst) {
    GlContext::ensure();
    const BitmapFont font = fixtureFont();
    std::vector<unsigned char> frames[2];
    for (int ours = 0; ours < 2; ++ours) {
        GlContext::clearToOverlay();
        glColor3f(1, 1, 1);
        if (ours) {
            RasterText::moveTo(0.3f, 0.6f);
            RasterText::drawText(font, reinterpret_cast<const unsigned char*>("ox\nxo"));
            RasterText::drawCharacter(font, 'o');
        } else {
            drawWithGlBitmap(font, 0.3f, 0.6f, "ox");
            glBitmap(0, 0, 0, 0, static_cast<float>(-2 * font.advance),
                     static_cast<float>(-font.height), nullptr);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            unsigned char bottomUp[3][5];
            for (int g = 0; g < 3; ++g) {
                const unsigned char code = "xoo"[g];
                for (int r = 0; r < font.height; ++r)
                    bottomUp[g][r] = static_cast<unsigned char>(
                        font.rows[code * font.height + font.height - 1 - r] >> 8);
                glBitmap(font.width, font.height, 0, static_cast<float>(font.descent),
                         static_cast<float>(font.advance), 0, bottomUp[g]);
            }
        }
        frames[ours] = readFrame();
    }
    EXPECT_GT(lit(frames[0]), 0);
    EXPECT_EQ(differing(frames[0], frames[1]), 0);
    glEnable(GL_DEPTH_TEST);
}

TEST(WebLayerTest, TextIsDepthTestedAtTheRasterDepthAndLeavesMatricesAndTexturing) {
    GlContext::ensure();
    const BitmapFont font = fixtureFont();
    clearFrame();
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A wall nearer than depth 0 covers the right half of the window.
    glColor3f(0, 0, 1);
    glBegin(GL_QUADS);
    glVertex3f(0, -1, -0.5f);
    glVertex3f(1, -1, -0.5f);
    glVertex3f(1, 1, -0.5f);
    glVertex3f(0, 1, -0.5f);
    glEnd();
    glColor3f(1, 1, 1);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    RasterText::moveTo(-0.1f, 0.0f); // text from just left of the centre into the wall
    for (int i = 0; i < 6; ++i)
        RasterText::drawCharacter(font, 'o');
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_TRUE);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_MODELVIEW);

    const std::vector<unsigned char> frame = readFrame();
    int whiteLeft = 0;
    int whiteRight = 0;
    for (int y = 0; y < windowSize; ++y) {
        for (int x = 0; x < windowSize; ++x) {
            const unsigned char* p = &frame[(y * windowSize + x) * 3];
            if (p[0] == 255 && p[1] == 255 && p[2] == 255)
                (x < windowSize / 2 ? whiteLeft : whiteRight)++;
        }
    }
    EXPECT_GT(whiteLeft, 0);
    EXPECT_EQ(whiteRight, 0);
}

} // namespace
