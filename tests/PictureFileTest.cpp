// Pictures kept as PNG files: where the player's go, how they are named, and that a file is
// written whole, the right way up, and never over another.
#include "app/PictureFile.h"
#include "core/PictureFolder.h"
#include "support/PngFile.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An absolute pictures folder wins even without a home. When it is unset, empty or relative, the
// path falls back to Pictures under the home folder, which must itself be absolute: "home" alone
// gives the empty string. WhatCannotBeWrittenIsAProblemAndNoFile hands that empty string to
// writeNew, which refuses it with a problem naming both variables.
TEST(PictureFolderTest, ThePicturesFolderComesFromTheEnvironment) {
    const struct {
        const char* picturesDir;
        const char* home;
        const char* folder;
    } cases[] = {
        {"/media/shots", "/home/pat", "/media/shots/Kestrion"},
        {nullptr, "/home/pat", "/home/pat/Pictures/Kestrion"},
        {"", "/home/pat", "/home/pat/Pictures/Kestrion"},
        {"Pictures", "/home/pat", "/home/pat/Pictures/Kestrion"}, // relative: not a folder
        {"/media/shots", nullptr, "/media/shots/Kestrion"},
        {nullptr, nullptr, ""},
        {nullptr, "home", ""},
    };
    for (const auto& c : cases) {
        // A null pointer is replaced before it reaches std::string, which can't be built from one.
        SCOPED_TRACE(std::string(c.picturesDir ? c.picturesDir : "(unset)") + ", " +
                     (c.home ? c.home : "(unset)"));
        EXPECT_EQ(PictureFolder::path(c.picturesDir, c.home), c.folder);
    }
}

// The home folder has to match up to the end of a path component.
TEST(PictureFolderTest, APathUnderHomeIsShownFromTilde) {
    EXPECT_EQ(PictureFolder::shown("/home/pat/Pictures/Kestrion/a.png", "/home/pat"),
              "~/Pictures/Kestrion/a.png");
    // A slash at the end of home must not be doubled or lost: the result still has exactly one
    // after the tilde.
    EXPECT_EQ(PictureFolder::shown("/home/pat/Pictures/a.png", "/home/pat/"), "~/Pictures/a.png");
    // /home/patrick begins with the letters of /home/pat but is another folder, so the path stays
    // as it is.
    EXPECT_EQ(PictureFolder::shown("/home/patrick/a.png", "/home/pat"), "/home/patrick/a.png");
    // With the root as home every absolute path would be under it, so nothing is shortened.
    EXPECT_EQ(PictureFolder::shown("/media/a.png", "/"), "/media/a.png");
    EXPECT_EQ(PictureFolder::shown("/media/a.png", nullptr), "/media/a.png");
}

// Times in a zone of its own, so that the names do not hang on the machine's.
class PictureFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* zone = getenv("TZ");
        hadZone = zone != nullptr;
        // The value is copied because the pointer from getenv may no longer hold after the setenv
        // below. hadZone keeps an unset TZ apart from an empty one, which the C library treats
        // differently.
        oldZone = hadZone ? zone : "";
        setenv("TZ", "UTC", 1);
        tzset();
        // mkdtemp writes the folder's real name over the X's, so this has to be an array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kestrion-pictures-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
    }
    void TearDown() override {
        if (hadZone)
            setenv("TZ", oldZone.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps the zone it last read, so later tests would stay in UTC without this
        // call.
        tzset();
        // With an error code remove_all reports a failure there instead of throwing out of the
        // teardown.
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }

    // Three by two pixels as GL reads them, the bottom row first: each pixel its own colour.
    static PictureFile::Pixels smallPicture() {
        PictureFile::Pixels pixels;
        pixels.width = 3;
        pixels.height = 2;
        // Pixel 0 is (0, 255, 0) and pixel 5 is (200, 55, 255), so a swapped row, column or
        // channel shows up. The rows follow each other without padding, 9 bytes each and 18 in
        // all.
        for (int i = 0; i < 6; ++i)
            pixels.rgb.insert(pixels.rgb.end(), {static_cast<unsigned char>(40 * i),
                                                 static_cast<unsigned char>(255 - 40 * i),
                                                 static_cast<unsigned char>(i % 2 ? 255 : 0)});
        return pixels;
    }

    static std::vector<std::string> filesIn(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string bytesOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string scratch;
    bool hadZone = false;
    std::string oldZone;
    const std::time_t taken = 1797675908; // 2026-12-19 10:25:08 UTC
};

// The PNG's top row is the window's top: GL's last row.
TEST_F(PictureFileTest, APictureIsWrittenTheRightWayUp) {
    const PictureFile::Pixels pixels = smallPicture();
    const std::string file = scratch + "/small.png";
    std::string problem;
    ASSERT_TRUE(PictureFile::write(file, pixels, &problem)) << problem;
    const Image read = readPng(file);
    ASSERT_EQ(read.width, 3);
    ASSERT_EQ(read.height, 2);
    // The row is flipped in the index: the top left pixel (0, 0) of the PNG is read from byte ((1
    // - 0) * 3 + 0) * 3 = 9, the start of GL's second row, which holds (120, 135, 255).
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(read.at(x, y)[c],
                          pixels.rgb[static_cast<size_t>(((1 - y) * 3 + x) * 3 + c)])
                    << x << ", " << y;
    // Written again over itself, whole; nothing else is left in the folder.
    PictureFile::Pixels dark = pixels;
    std::fill(dark.rgb.begin(), dark.rgb.end(), 0);
    ASSERT_TRUE(PictureFile::write(file, dark, &problem)) << problem;
    // Green was 135 here in the first picture, so 0 can only come from the second one.
    EXPECT_EQ(readPng(file).at(0, 0)[1], 0);
    // A temporary file left behind by either write would be listed here too.
    EXPECT_EQ(filesIn(scratch), std::vector<std::string>{"small.png"});
}

TEST_F(PictureFileTest, NewPicturesNeverReplaceAFile) {
    const std::string folder = scratch + "/Pictures/Kestrion"; // made with its parents
    std::string problem;
    // All calls pass the same second, so the plain name is free only for the first and the later
    // ones have to count up from -2.
    const std::string first = PictureFile::writeNew(folder, taken, smallPicture(), &problem);
    EXPECT_EQ(first, folder + "/2026-12-19_10-25-08.png") << problem;
    const std::string second = PictureFile::writeNew(folder, taken, smallPicture(), &problem);
    EXPECT_EQ(second, folder + "/2026-12-19_10-25-08-2.png") << problem;
    // A file of the player's with the next name is left as it is.
    std::ofstream(folder + "/2026-12-19_10-25-08-3.png") << "mine";
    const std::string fourth = PictureFile::writeNew(folder, taken, smallPicture(), &problem);
    EXPECT_EQ(fourth, folder + "/2026-12-19_10-25-08-4.png") << problem;
    EXPECT_EQ(bytesOf(folder + "/2026-12-19_10-25-08-3.png"), "mine");
    // '-' sorts before '.', which is why the name without a number comes last.
    EXPECT_EQ(filesIn(folder),
              (std::vector<std::string>{"2026-12-19_10-25-08-2.png", "2026-12-19_10-25-08-3.png",
                                        "2026-12-19_10-25-08-4.png", "2026-12-19_10-25-08.png"}));
    // The file numbered 3 holds text and not a picture, so it is left out.
    for (const std::string& file : {first, second, fourth}) {
        EXPECT_EQ(readPng(file).width, 3) << file;
        EXPECT_EQ(bytesOf(file), bytesOf(first)) << "the same pixels, the same bytes";
    }
}

TEST_F(PictureFileTest, WhatCannotBeWrittenIsAProblemAndNoFile) {
    // A regular file in the path stops the folder from being made whatever the user's permissions
    // are, so this also fails for root.
    std::ofstream(scratch + "/blocked") << "a file where the folder would be";
    const struct {
        const char* name;
        std::string folder;
        PictureFile::Pixels pixels;
        const char* problem;
    } cases[] = {
        {"a file in the way", scratch + "/blocked/Kestrion", smallPicture(),
         "cannot make the folder"},
        {"no folder named", "", smallPicture(), "neither XDG_PICTURES_DIR nor HOME"},
        {"no pixels", scratch + "/empty", PictureFile::Pixels(), "the window gave no picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string problem;
        // The empty name is the sign of failure; the problem only has to contain the given words,
        // as the rest may depend on the system.
        EXPECT_EQ(PictureFile::writeNew(c.folder, taken, c.pixels, &problem), "");
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
    std::string problem;
    // Unlike writeNew, write doesn't make the folder it is given.
    EXPECT_FALSE(PictureFile::write(scratch + "/missing/a.png", smallPicture(), &problem));
    EXPECT_NE(problem.find(scratch + "/missing"), std::string::npos) << problem;
    // "empty" is not here either: a picture without pixels is refused before its folder is made.
    EXPECT_EQ(filesIn(scratch), std::vector<std::string>{"blocked"});
}

} // namespace
