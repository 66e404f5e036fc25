/*
 * Checks textures from file to GPU: small bitmaps are written to a temporary directory, loaded
 * through Texture or an object that owns one, and read back from OpenGL for comparison. A shared
 * image cache sits behind the loading, and its decode counter shows when a file was really decoded
 * again. Other tests follow the texture's lifetime and the state that drawing sets and restores. A
 * current GL context is needed before a texture is made, so the fixture ensures one first.
 */
#include "assets/Texture.h"
#include "assets/ImageCache.h"
#include "assets/TexturedObject.h"
#include "support/BitmapBytes.h"
#include "support/GlContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Adds just a type number to TexturedObject, so the tests exercise the base class's own texture
// handling.
class Textured : public TexturedObject {
public:
    using TexturedObject::TexturedObject;
    int type() const override { return 9; }
};

class TextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        GlContext::ensure();
        char pattern[] = "/tmp/kestrion-texture-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        for (const std::string& f : files)
            std::remove(f.c_str());
        // rmdir takes an empty directory only, so the files have to go first.
        rmdir(dir.c_str());
        // These tests' objects are on the stack or already deleted, so root is dropped rather than
        // walked.
        SpaceObject::root = nullptr;
    }
    std::string file(const std::string& name, const Bytes& bytes) {
        std::string path = dir + "/" + name;
        writeFile(path, bytes);
        files.push_back(path);
        return path;
    }
    std::string dir;
    std::vector<std::string> files;
};

GLint integer(GLenum what) {
    // Stays -1 if the query fails, as GL then leaves the variable alone.
    GLint v = -1;
    glGetIntegerv(what, &v);
    return v;
}

GLint parameter(GLenum what) {
    GLint v = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, what, &v);
    return v;
}

TEST_F(TextureTest, MadeTextureHoldsThePictureAndIsLeftBoundWithTexturingOff) {
    // A negative height marks a BMP stored top row first, so the loader must turn it over to give
    // the same picture. Three pixels take 9 bytes, which padding fills up to 12.
    const Bmp topDown = {3, -2, join({topRowBgr, padding, bottomRowBgr, padding})};
    const Bytes picture = join({bottomRowRgb, topRowRgb}); // read back without row padding
    const struct {
        const char* name;
        std::string path;
        int width;
        int height;
        Bytes texels;
    } cases[] = {
        {"padded BMP rows", file("padded.bmp", paddedBmp.bytes()), 3, 2, picture},
        {"top-down BMP", file("topdown.bmp", topDown.bytes()), 3, 2, picture},
        {"unpadded headerless rows", file("raw.bmp", raw(3, 2, join({bottomRowBgr, topRowBgr}))), 3,
         2, picture},
        {"missing file",
         dir + "/missing.bmp",
         2,
         2,
         {255, 0, 255, 128, 128, 128, 128, 128, 128, 255, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the binding first makes the later check show that the constructor bound its own
        // texture.
        glBindTexture(GL_TEXTURE_2D, 0);
        Texture texture(c.path.c_str());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(texture.id));
        EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 4);
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
        EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);

        GLint width = 0;
        GLint height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        Bytes texels(c.texels.size() + 16, 0);
        // With the default of 4, GL would pad the 9-byte rows to 12 and the comparison would fail.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
        texels.resize(c.texels.size());
        EXPECT_EQ(texels, c.texels);
    }
}

TEST_F(TextureTest, ObjectsOfOneFileGetTextureNamesOfTheirOwn) {
    std::string path = file("ship_texture.bmp", paddedBmp.bytes());
    Textured first(Vec4(0, 0, 0, 1), path.c_str());
    Textured second(Vec4(1, 0, 0, 1), path.c_str());
    EXPECT_NE(first.texture.id, second.texture.id);
    EXPECT_TRUE(glIsTexture(first.texture.id));
    EXPECT_TRUE(glIsTexture(second.texture.id));
}

Bytes texelsOf(const Texture& texture, size_t count) {
    glBindTexture(GL_TEXTURE_2D, texture.id);
    Bytes texels(count + 16, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    texels.resize(count);
    return texels;
}

// Textures made again and again from one file decode it once, yet each one shows the file as it
// is when the texture is made: another folder's file of the same name, a file rewritten in place
// with as many bytes, a file that has gone.
TEST_F(TextureTest, AFileIsDecodedOnceAndEveryChangeOfItIsSeen) {
    const Bytes original = join({bottomRowRgb, topRowRgb});
    const Bytes swapped = join({topRowRgb, bottomRowRgb});
    // Same size as paddedBmp but with the rows exchanged, so file length alone cannot tell the two
    // apart.
    const Bmp swappedBmp = {3, 2, join({topRowBgr, padding, bottomRowBgr, padding})};
    char pattern[] = "/tmp/kestrion-texture-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string otherDir = pattern;
    const std::string otherFile = otherDir + "/photon.bmp";
    file("photon.bmp", paddedBmp.bytes());
    writeFile(otherFile, swappedBmp.bytes());
    // The working directory belongs to the whole process, so it is saved now and restored at the
    // end.
    char home[4096];
    ASSERT_NE(getcwd(home, sizeof home), nullptr);

    ASSERT_EQ(chdir(dir.c_str()), 0);
    // The counter is static and may already have moved, so the test compares differences.
    const int decodes = ImageCache::decodeCount;
    Texture first("photon.bmp");
    Texture second("photon.bmp");
    Texture third("photon.bmp");
    EXPECT_EQ(ImageCache::decodeCount, decodes + 1);
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(second.id, third.id);
    for (const Texture* t : {&first, &second, &third})
        EXPECT_EQ(texelsOf(*t, 18), original);

    // The same relative name now means another file, so a cache keyed on the name alone would show
    // the wrong picture.
    ASSERT_EQ(chdir(otherDir.c_str()), 0);
    Texture elsewhere("photon.bmp");
    EXPECT_EQ(texelsOf(elsewhere, 18), swapped);
    writeFile(otherFile, paddedBmp.bytes());
    Texture rewritten("photon.bmp");
    EXPECT_EQ(texelsOf(rewritten, 18), original);
    std::remove(otherFile.c_str());
    // A cached picture must not stand in for the missing file: the 12 bytes are a 2 x 2 checker of
    // magenta and grey.
    Texture gone("photon.bmp");
    EXPECT_EQ(texelsOf(gone, 12), Bytes({255, 0, 255, 128, 128, 128, 128, 128, 128, 255, 0, 255}));

    ASSERT_EQ(chdir(dir.c_str()), 0);
    const int settled = ImageCache::decodeCount;
    Texture again("photon.bmp");
    EXPECT_EQ(texelsOf(again, 18), original);
    // The first file has not changed, so its earlier decoding still serves although other files
    // were loaded in between.
    EXPECT_EQ(ImageCache::decodeCount, settled);
    EXPECT_EQ(chdir(home), 0);
    rmdir(otherDir.c_str());
}

TEST_F(TextureTest, DeletingAnObjectFreesItsTexture) {
    std::string path = file("photon.bmp", paddedBmp.bytes());
    const int before = Texture::liveCount;
    auto* object = new Textured(Vec4(0, 0, 0, 1), path.c_str());
    // Copied because the object is gone by the time the name is checked again.
    const GLuint id = object->texture.id;
    EXPECT_EQ(Texture::liveCount, before + 1);
    EXPECT_TRUE(glIsTexture(id));
    delete object;
    EXPECT_FALSE(glIsTexture(id));
    EXPECT_EQ(Texture::liveCount, before);
}

TEST_F(TextureTest, DrawingBindsTheObjectsTextureOnlyBetweenBeginAndEnd) {
    std::string path = file("moon.bmp", paddedBmp.bytes());
    Textured object(Vec4(0, 0, 0, 1), path.c_str());
    // Made last, so it is the texture left bound; beginDraw must bind the object's own for the
    // check to hold.
    Texture other(path.c_str());
    glMatrixMode(GL_MODELVIEW);
    const GLint depth = integer(GL_MODELVIEW_STACK_DEPTH);

    object.beginDraw();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(object.texture.id));
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    // GL_REPLACE shows the texture's colours without mixing in the current colour.
    EXPECT_EQ(mode, GL_REPLACE);
    // beginDraw pushes one matrix and endDraw pops it, so the two must be called in pairs.
    EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), depth + 1);

    object.endDraw();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), depth);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
