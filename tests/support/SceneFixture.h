// SceneFixture: small scenes of real objects with a real GL context, run in the generated data
// folder so textures and the ship model load.
#pragma once

#include "support/GlContext.h"
#include "support/TestObjects.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GlContext::ensure();
        ASSERT_EQ(chdir(KESTRION_DATA_DIR), 0) << KESTRION_DATA_DIR;
        SpaceObject::root = nullptr;
        // Stands in for the star box: type 0, radius 0, never hit.
        head = new ProbeObject(Vec4(0, 0, 0, 1), "head", nullptr, 0);
    }
    void TearDown() override {
        clearObjectList();
        if (!imageFolder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(imageFolder, ignored);
            imageFolder.clear();
        }
    }

    template <class T> T* add(T* object) {
        SpaceObject::root->append(object);
        return object;
    }

    std::vector<SpaceObject*> objects() const {
        std::vector<SpaceObject*> out;
        for (SpaceObject* o = SpaceObject::root; o != nullptr; o = o->next)
            out.push_back(o);
        return out;
    }

    std::vector<SpaceObject*> ofType(int type) const {
        std::vector<SpaceObject*> out;
        for (SpaceObject* o : objects())
            if (o->type() == type)
                out.push_back(o);
        return out;
    }

    // A camera at the origin looking along -z with +y up, and a cleared framebuffer.
    static void clearWithCamera(int size = 400) {
        glViewport(0, 0, size, size);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-0.1, 0.1, -0.1, 0.1, 0.1, 100.0); // 90 degrees, as the game's projection
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
    }

    // The back buffer as RGB rows from the bottom up.
    static std::vector<unsigned char> readPixels(int size = 400) {
        std::vector<unsigned char> rgb(static_cast<size_t>(size) * size * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, size, size, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }

    struct Rgb {
        unsigned char r, g, b;
    };

    // Writes a 24-bit bottom-up BMP (width a multiple of 4, so rows need no padding) into a
    // temporary folder and returns its path; texel(x, y) gives the colour, y = 0 the bottom row.
    std::string writeBmp(const char* name, int width, int height,
                         const std::function<Rgb(int, int)>& texel) {
        if (imageFolder.empty()) {
            char pattern[] = "/tmp/kestrion-bmp-XXXXXX";
            if (mkdtemp(pattern) == nullptr)
                return "";
            imageFolder = pattern;
        }
        const std::string path = imageFolder + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr)
            return "";
        const int pixelBytes = width * height * 3;
        auto put32 = [f](int v) {
            for (int i = 0; i < 4; ++i)
                std::fputc((v >> (8 * i)) & 0xff, f);
        };
        auto put16 = [f](int v) {
            std::fputc(v & 0xff, f);
            std::fputc((v >> 8) & 0xff, f);
        };
        std::fputs("BM", f);
        put32(54 + pixelBytes);
        put32(0);
        put32(54);
        put32(40);
        put32(width);
        put32(height);
        put16(1);
        put16(24);
        put32(0);
        put32(pixelBytes);
        for (int i = 0; i < 4; ++i)
            put32(0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Rgb c = texel(x, y);
                std::fputc(c.b, f);
                std::fputc(c.g, f);
                std::fputc(c.r, f);
            }
        std::fclose(f);
        return path;
    }

    // The bounding box of the pixels brighter than threshold in any channel.
    struct Box {
        int left = 400, bottom = 400, right = -1, top = -1, count = 0;
        int width() const { return right - left + 1; }
        int height() const { return top - bottom + 1; }
    };
    static Box brightBox(const std::vector<unsigned char>& rgb, int threshold, int size = 400) {
        Box box;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const unsigned char* p = &rgb[(static_cast<size_t>(y) * size + x) * 3];
                if (p[0] <= threshold && p[1] <= threshold && p[2] <= threshold)
                    continue;
                ++box.count;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.bottom = std::min(box.bottom, y);
                box.top = std::max(box.top, y);
            }
        return box;
    }
    static const unsigned char* pixel(const std::vector<unsigned char>& rgb, int x, int y,
                                      int size = 400) {
        return &rgb[(static_cast<size_t>(y) * size + x) * 3];
    }

    ProbeObject* head = nullptr;
    std::string imageFolder; // temporary folder of images written by the test, removed after it
};
