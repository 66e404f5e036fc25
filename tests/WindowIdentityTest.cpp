/*
 * Checks which icon files WindowIdentity finds for a program's folder, and how it turns a PNG into
 * the numbers an X desktop takes. The fixture supplies a scratch folder for laying out an install
 * or writing small files. The real icons are taken from beside KESTRION_BINARY, so the build must
 * have put them there before these tests run.
 */
#include "app/WindowIdentity.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class WindowIdentityTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test writes to a path such as
    // "/text.png" at the root.
    void SetUp() override { ASSERT_FALSE(scratch.empty()); }
    // A grey PNG of the given size.
    std::string writePng(const std::string& name, int width, int height) {
        const std::string path = scratch + "/" + name;
        // libpng's simplified interface needs the struct zeroed and its version set before the
        // first call.
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        image.width = width;
        image.height = height;
        image.format = PNG_FORMAT_GRAY;
        const std::vector<png_byte> pixels(size_t(width) * height, 128);
        // The stride of 0 tells libpng that the rows are packed without padding, as they are in
        // pixels.
        EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr));
        return path;
    }

    // folder must stay above scratch: members are built in the order of declaration, and scratch
    // refers into folder.
    ScratchFolder folder{"icon"};
    const std::string& scratch = folder.path;
};

TEST_F(WindowIdentityTest, TheIconsAreFoundBesideTheBuildsAndAnInstallsProgram) {
    const std::string build = fs::path(KESTRION_BINARY).parent_path().string();
    std::vector<std::string> expected;
    for (const char* size : {"16", "32", "48", "64", "128"})
        expected.push_back(build + "/icons/kestrion-" + size + ".png");
    EXPECT_EQ(WindowIdentity::iconFiles(build), expected);

    // An install: the program in games/, its icons in the hicolor theme of share/.
    const fs::path installed = fs::path(scratch) / "usr";
    fs::create_directories(installed / "games");
    expected.clear();
    // Just two of the five sizes are installed: the missing ones are left out of the result, and
    // the smaller still comes first.
    for (const char* size : {"16", "128"}) {
        const fs::path icon = installed / "share/icons/hicolor" / (std::string(size) + "x" + size) /
                              "apps/kestrion.png";
        fs::create_directories(icon.parent_path());
        fs::copy_file(build + "/icons/kestrion-" + size + ".png", icon);
        // The strings are compared as written, so the ".." must stay: the path starts from the
        // program's folder and is not normalised.
        expected.push_back((installed / "games/../share/icons/hicolor" /
                            (std::string(size) + "x" + size) / "apps/kestrion.png")
                               .string());
    }
    EXPECT_EQ(WindowIdentity::iconFiles((installed / "games").string()), expected);

    EXPECT_EQ(WindowIdentity::iconFiles(scratch), std::vector<std::string>{});
    EXPECT_EQ(WindowIdentity::iconFiles(""), std::vector<std::string>{});
}

// _NET_WM_ICON's cardinals: the size, then ARGB with alpha in the top byte. The icon is the sun on
// a clear background: clear corners, an opaque warm centre.
TEST_F(WindowIdentityTest, AnIconIsReadAsTheDesktopTakesIt) {
    // The 7 already there shows that the icon is appended: width at index 1, height at 2, pixels
    // from 3 on.
    std::vector<unsigned long> cardinals = {7};
    ASSERT_TRUE(WindowIdentity::appendIcon(
        fs::path(KESTRION_BINARY).parent_path().string() + "/icons/kestrion-32.png", &cardinals));
    ASSERT_EQ(cardinals.size(), 1u + 2 + 32 * 32);
    EXPECT_EQ(cardinals[1], 32u);
    EXPECT_EQ(cardinals[2], 32u);
    // Rows follow each other without padding: pixel(16, 16) is cardinals[3 + 512 + 16], or index
    // 531.
    auto pixel = [&](int x, int y) { return cardinals[3 + y * 32 + x]; };
    EXPECT_EQ(pixel(0, 0) >> 24, 0u) << "corner";
    EXPECT_EQ(pixel(31, 31) >> 24, 0u) << "corner";
    const unsigned long centre = pixel(16, 16);
    EXPECT_EQ(centre >> 24, 0xffu);
    EXPECT_GT((centre >> 16) & 0xff, centre & 0xff) << "more red than blue";
    // Where unsigned long has 64 bits, an alpha of 0xff that was sign-extended would set the bits
    // above 31.
    EXPECT_LE(centre, 0xffffffffu) << "bits beyond the 32 that X takes";
}

TEST_F(WindowIdentityTest, FilesThatAreNoIconAddNothing) {
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(scratch + "/text.png") << "not a picture\n";
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"missing", scratch + "/none.png"},
        {"not a PNG", scratch + "/text.png"},
        {"not square", writePng("wide.png", 3, 2)},
        {"larger than taken",
         writePng("large.png", WindowIdentity::largestFile + 1, WindowIdentity::largestFile + 1)},
    };
    // The two numbers put in first must come back alone: a refused file may not leave a size
    // without its pixels.
    for (const auto& c : cases) {
        std::vector<unsigned long> cardinals = {1, 2};
        EXPECT_FALSE(WindowIdentity::appendIcon(c.file, &cardinals)) << c.what;
        EXPECT_EQ(cardinals, (std::vector<unsigned long>{1, 2})) << c.what;
    }
    std::vector<unsigned long> cardinals;
    // Grey 128 is 0x80 in each colour, and a PNG without alpha counts as opaque, hence 0xff808080
    // for all four pixels.
    EXPECT_TRUE(WindowIdentity::appendIcon(writePng("grey.png", 2, 2), &cardinals));
    EXPECT_EQ(cardinals,
              (std::vector<unsigned long>{2, 2, 0xff808080, 0xff808080, 0xff808080, 0xff808080}));
}

} // namespace
