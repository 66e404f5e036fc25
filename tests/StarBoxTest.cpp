/*
 * Draws the star box into a real OpenGL context and reads single pixels back to see which part of
 * its picture landed where. Each test writes a four-coloured bitmap to a temporary file and builds
 * a box from it as the list's root. The drawing tests then look out from the centre in a chosen
 * direction. The colour found tells whether a face is covered and, for the far face, which way up
 * the picture is.
 */
#include "objects/StarBox.h"
#include "support/BitmapBytes.h"
#include "support/GlContext.h"
#include "support/TestObjects.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using Rgb = std::array<int, 3>;

const int side = 8; // pixels of the test picture
const Rgb red = {255, 0, 0};
const Rgb green = {0, 255, 0};
const Rgb blue = {0, 0, 255};
const Rgb white = {255, 255, 255};

// An 8 x 8 BMP in four single-coloured quarters: red bottom left, green bottom right, blue top
// left, white top right.
Bytes quarters() {
    Bmp b = {side, side, {}};
    for (int row = 0; row < side; ++row) {
        for (int x = 0; x < side; ++x) {
            const Rgb& c =
                row < side / 2 ? (x < side / 2 ? red : green) : (x < side / 2 ? blue : white);
            // BMP pixels are stored blue, green, red. Eight of them take 24 bytes, a multiple of
            // four, so the rows need no padding.
            b.data.insert(b.data.end(),
                          {static_cast<unsigned char>(c[2]), static_cast<unsigned char>(c[1]),
                           static_cast<unsigned char>(c[0])});
        }
    }
    return b.bytes();
}

class StarBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        GlContext::ensure();
        SpaceObject::root = nullptr;
        char name[] = "/tmp/kestrion-stars-XXXXXX";
        int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        // mkstemp has already created the file; just its name is needed, as writeFile works from
        // the path.
        close(fd);
        path = name;
        writeFile(path, quarters());
    }
    void TearDown() override {
        clearObjectList();
        std::remove(path.c_str());
    }
    std::string path;
};

TEST_F(StarBoxTest, IsTheFixedRootOfTheScene) {
    auto* box = new StarBox(path.c_str());
    EXPECT_EQ(SpaceObject::root, box);
    EXPECT_EQ(box->type(), 0);
    EXPECT_EQ(box->position.w, 1.0f);
    box->move(2.5f);
    box->update(2.5f);
    EXPECT_EQ(box->position.x, 0.0f);
    EXPECT_EQ(box->position.y, 0.0f);
    EXPECT_EQ(box->position.z, 0.0f);
    EXPECT_EQ(box->velocity.length(), 0.0f);
    EXPECT_EQ(box->radius, 0.0f);
    EXPECT_EQ(box->alive, 1);
}

// Draws the box seen from its centre along dir and returns the colour at window pixel (x, y).
Rgb seen(StarBox& box, const double dir[3], const double up[3], int x, int y) {
    glViewport(0, 0, 400, 400);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With 90 degrees on a square window, the cube face ahead exactly fills the view, as tan 45 =
    // 1.
    gluPerspective(90.0, 1.0, 0.5, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 0, dir[0], dir[1], dir[2], up[0], up[1], up[2]);
    // Yellow is not in the picture, so a pixel the box misses cannot pass for one it covers.
    glClearColor(1.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    box.beginDraw();
    box.draw();
    box.endDraw();
    glFinish();
    unsigned char p[4] = {};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

TEST_F(StarBoxTest, FarFaceShowsThePictureUpright) {
    auto* box = new StarBox(path.c_str());
    const double ahead[3] = {0, 0, -1};
    const double up[3] = {0, 1, 0};
    // The far face fills the view; each quarter of the window shows one quarter of the picture.
    EXPECT_EQ(seen(*box, ahead, up, 100, 100), red);
    // Window y counts from the bottom, so (300, 100) is bottom right.
    EXPECT_EQ(seen(*box, ahead, up, 300, 100), green);
    EXPECT_EQ(seen(*box, ahead, up, 100, 300), blue);
    EXPECT_EQ(seen(*box, ahead, up, 300, 300), white);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(StarBoxTest, EveryFaceIsCoveredByThePicture) {
    auto* box = new StarBox(path.c_str());
    const double directions[6][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                     {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    const double alongZ[3] = {0, 0, 1};
    const double alongY[3] = {0, 1, 0};
    for (const auto& dir : directions) {
        // gluLookAt needs an up vector that is not parallel to the view, so looking along y uses z
        // instead.
        const double* up = dir[1] != 0 ? alongZ : alongY;
        // When one picture fills 400 pixels, a texel is 50 wide; 60 and 340 then lie between texel
        // centres of the same quarter, so filtering mixes no colours.
        for (int x : {60, 340}) {
            for (int y : {60, 340}) {
                Rgb c = seen(*box, dir, up, x, y);
                EXPECT_TRUE(c == red || c == green || c == blue || c == white)
                    << "looking along " << dir[0] << "," << dir[1] << "," << dir[2] << " at " << x
                    << "," << y << ": " << c[0] << " " << c[1] << " " << c[2];
            }
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
