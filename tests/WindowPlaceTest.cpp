/*
 * Covers the small TOML file that keeps the window's size, place and full-screen state: parsing,
 * saving, loading, where it lies and how a kept place is fitted to a screen. Parsing reports a
 * problem in a string, while load and save write to an error stream, which errorsOf captures.
 * Places are compared by the text describe makes of them, so a failure prints readably. The
 * fixture's tests work in a fresh folder under /tmp; the path and fitting tests touch no files.
 */
#include "settings/WindowPlace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// The fallback given to parse and load. No file text below holds 400 by 400, so getting it back
// shows that the fallback was used.
const WindowPlace first(400, 400);

// Sets the flag along with the coordinates: 0, 0 is a real place, so the numbers alone cannot say
// whether a window has one.
WindowPlace placed(int width, int height, int left, int top, bool fullScreen = false) {
    WindowPlace place(width, height);
    place.left = left;
    place.top = top;
    place.placed = true;
    place.fullScreen = fullScreen;
    return place;
}

// The coordinates count only when placed is set, so whatever an unplaced window holds in them
// cannot fail a comparison. placed(1024, 700, -5, 30, true) gives "1024x700+-5+30 full screen".
std::string describe(const WindowPlace& p) {
    return std::to_string(p.width) + "x" + std::to_string(p.height) +
           (p.placed ? "+" + std::to_string(p.left) + "+" + std::to_string(p.top) : "") +
           (p.fullScreen ? " full screen" : "");
}

// What a call wrote on its error stream.
template <typename Call> std::string errorsOf(Call call) {
    // A temporary file that the C library removes when it is closed.
    std::FILE* err = std::tmpfile();
    call(err);
    std::string text;
    // C requires a repositioning between writing to a stream and reading from it, besides the need
    // to start at the beginning.
    std::rewind(err);
    // c is an int so that EOF stays distinct from a byte of 0xFF.
    for (int c; (c = std::fgetc(err)) != EOF;)
        text.push_back(static_cast<char>(c));
    std::fclose(err);
    return text;
}

class WindowPlaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kestrion-place-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
        // Just the path is set here: the kestrion folder does not exist until a save or write
        // makes it, which the saving test relies on.
        file = scratch + "/kestrion/window.toml";
    }
    void TearDown() override {
        std::error_code ignored;
        // A folder without owner rights could not be emptied, so they are restored first. The
        // error_code forms keep the clean-up from throwing.
        fs::permissions(scratch, fs::perms::owner_all, ignored);
        fs::remove_all(scratch, ignored);
    }
    void write(const std::string& path, const std::string& text) {
        // Makes the parent folders first, because an ofstream creates a file but no folder.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string scratch, file;
};

TEST_F(WindowPlaceTest, GoodFilesAreTakenAndDamagedOnesGiveTheFallbackAndTheirProblem) {
    // Sizes run from 1 to 32767 and places from -32768 to 32767; the good cases include those
    // ends. Unknown keys and tables are passed over. One bad value gives up the whole file: with a
    // width of 0, the good height of 600 is not kept either. The line number in a problem counts
    // from 1.
    const struct {
        const char* text;
        WindowPlace place;
        const char* problem; // a part of the problem's text; "" for none
    } cases[] = {
        {"width = 800\nheight = 600\nx = 120\ny = 80\nfull_screen = false\n",
         placed(800, 600, 120, 80), ""},
        {"width = 800\nheight = 600\n", WindowPlace(800, 600), ""},
        {"width = 640\nheight = 480\nx = 0\ny = 0\nfull_screen = true\n",
         placed(640, 480, 0, 0, true), ""},
        // Partly off the screen to the left or above is a place X takes.
        {"width = 1\nheight = 32767\nx = -32768\ny = 32767\n", placed(1, 32767, -32768, 32767), ""},
        {"# kept by hand\nwidth = 500 # pixels\nheight = 500\ntheme = 'dark'\n[later]\nkey = 1\n",
         WindowPlace(500, 500), ""},
        {"", first, "no width and height"},
        {"width = 800\n", first, "no width and height"},
        {"width = 800\nheight = \"big\"\n", first, "line 2: height is not a whole number"},
        {"width = 0\nheight = 600\n", first, "line 1: width is not a whole number from 1 to 32767"},
        {"width = 40000\nheight = 600\n", first, "line 1: width"},
        {"width = 800.5\nheight = 600\n", first, "line 1: width"},
        {"width = 800\nheight = 600\nx = 10\n", first, "x without y"},
        {"width = 800\nheight = 600\ny = 10\n", first, "y without x"},
        {"width = 800\nheight = 600\nx = -40000\ny = 0\n", first, "line 3: x"},
        {"width = 800\nheight = 600\nfull_screen = 1\n", first,
         "line 3: full_screen is not true or false"},
        {"width = 800\nheight = 600\nwidth = 700\n", first, "line 3"},
        {"width = \nheight = 600\n", first, "line 1"},
        {"\xff\xfe binary", first, "line 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The old text shows that parse clears the problem when a file is good, instead of leaving
        // it as it was.
        std::string problem = "left over";
        const WindowPlace place = WindowPlace::parse(c.text, first, &problem);
        EXPECT_EQ(describe(place), describe(c.place));
        // A search for an empty text succeeds in any string, so the good cases need an exact
        // comparison.
        if (c.problem[0] == '\0')
            EXPECT_EQ(problem, "");
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << "one line";
    }
}

TEST_F(WindowPlaceTest, WhatIsSavedLoadsBackAndTheFolderIsMade) {
    // The second save replaces the file of the first and has neither a place nor full screen, so
    // anything left over from the first would show in what is loaded.
    for (const WindowPlace& place : {placed(1024, 700, -5, 30, true), WindowPlace(320, 200)}) {
        SCOPED_TRACE(describe(place));
        std::string errors = errorsOf([&](std::FILE* err) { EXPECT_TRUE(place.save(file, err)); });
        EXPECT_EQ(errors, "");
        EXPECT_FALSE(fs::exists(file + ".new")) << "the new file was left beside the kept one";
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the text begins with "# ".
        EXPECT_EQ(read(file).rfind("# ", 0), 0u) << "the file says what it is";
        errors = errorsOf([&](std::FILE* err) {
            EXPECT_EQ(describe(WindowPlace::load(file, first, err)), describe(place));
        });
        EXPECT_EQ(errors, "");
    }
}

TEST_F(WindowPlaceTest, LoadingNothingIsSilentAndADamagedFileCostsOneLine) {
    std::string errors = errorsOf([&](std::FILE* err) {
        EXPECT_EQ(describe(WindowPlace::load(file, first, err)), describe(first));
        EXPECT_EQ(describe(WindowPlace::load("", first, err)), describe(first));
    });
    EXPECT_EQ(errors, "") << "a first start says nothing";

    // The large text is one long TOML comment, so its size of 102400 bytes, over the limit of
    // 65536, is its one problem. The folder's problem text is left open, and that case rests on
    // the checks of the line's start and end.
    const struct {
        const char* what;
        std::string text; // written into the file; "folder" makes a folder of that name instead
        const char* problem;
    } cases[] = {
        {"not TOML", "width = = 3\n", "line 1"},
        {"a size missing", "height = 300\n", "no width and height"},
        {"far too large", std::string(100 * 1024, '#'), "larger than 64 KiB"},
        {"a folder", "folder", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        // Clears what the case before left, since a folder cannot be made where a file of that
        // name still stands.
        fs::remove_all(file, ignored);
        if (c.text == "folder")
            fs::create_directories(file);
        else
            write(file, c.text);
        errors = errorsOf([&](std::FILE* err) {
            EXPECT_EQ(describe(WindowPlace::load(file, first, err)), describe(first));
        });
        // Together these checks pin the whole message: it starts with the program and the file,
        // names the problem, ends with the size used and takes a single line.
        EXPECT_EQ(errors.rfind("kestrion: " + file + ": ", 0), 0u) << errors;
        EXPECT_NE(errors.find(c.problem), std::string::npos) << errors;
        EXPECT_NE(errors.find("the window opens at 400 by 400\n"), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

TEST_F(WindowPlaceTest, AFailedSaveCostsOneLineAndLeavesTheKeptFileWhole) {
    // A folder, with something of the player's in it, stands at the file's name: no rename can
    // replace it.
    const std::string kept = "width = 700\nheight = 500\n";
    fs::create_directories(file);
    write(file + "/mine", kept);
    std::string errors =
        errorsOf([&](std::FILE* err) { EXPECT_FALSE(placed(800, 600, 1, 2).save(file, err)); });
    EXPECT_EQ(errors.rfind("kestrion: cannot keep the window's place in " + file + ": ", 0), 0u)
        << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(read(file + "/mine"), kept);
    // The folder standing at the file's name must be the one entry in its parent: a temporary file
    // left under whatever name would make the list longer.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(fs::path(file).parent_path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{fs::path(file).filename().string()})
        << "the new file was left behind";

    // A file where the state folder should be.
    write(scratch + "/blocked", "");
    // No folder can be made beneath a plain file, whatever rights the user has, so this save fails
    // even when the tests run as root.
    errors = errorsOf([&](std::FILE* err) {
        EXPECT_FALSE(first.save(scratch + "/blocked/kestrion/window.toml", err));
    });
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

// An absolute state folder comes first. A null, empty or relative one gives way to .local/state in
// the home folder, and with neither known there is no path.
TEST(WindowPlace, TheFileLiesInTheStateFolder) {
    EXPECT_EQ(WindowPlace::path("/state", "/home/p"), "/state/kestrion/window.toml");
    EXPECT_EQ(WindowPlace::path(nullptr, "/home/p"), "/home/p/.local/state/kestrion/window.toml");
    EXPECT_EQ(WindowPlace::path("", "/home/p"), "/home/p/.local/state/kestrion/window.toml");
    EXPECT_EQ(WindowPlace::path("relative", "/home/p"),
              "/home/p/.local/state/kestrion/window.toml");
    EXPECT_EQ(WindowPlace::path(nullptr, nullptr), "");
}

// The screen is 1280 by 1024, and the window's top left corner decides: 1279, 1023 is the last
// pixel on it and is kept, though most of the window lies outside. At 1280, 1024 or -1 the place
// is dropped and the size stays. A size beyond the screen is cut to it, so 2560 by 1440 becomes
// 1280 by 1024. Negative places that parse accepts are thus dropped here, not on reading.
TEST(WindowPlace, APlaceIsFittedToTheScreen) {
    const struct {
        WindowPlace kept;
        WindowPlace fitted;
    } cases[] = {
        {placed(800, 600, 100, 50), placed(800, 600, 100, 50)},
        {placed(2560, 1440, 0, 0, true), placed(1280, 1024, 0, 0, true)},
        {placed(800, 600, 1279, 1023), placed(800, 600, 1279, 1023)},
        // A monitor on the right unplugged since, a window dragged half off the left edge.
        {placed(800, 600, 1280, 10), WindowPlace(800, 600)},
        {placed(800, 600, 10, 1024), WindowPlace(800, 600)},
        {placed(800, 600, -1, 10), WindowPlace(800, 600)},
        {WindowPlace(400, 400), WindowPlace(400, 400)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(c.kept.fittedTo(1280, 1024)), describe(c.fitted)) << describe(c.kept);
}

} // namespace
