// The real game, played through the X server it runs on: key presses with xdotool, screenshots
// with ImageMagick's import.
#include "settings/WindowPlace.h"
#include "support/AudioConfig.h"
#include "support/GameWindowFixture.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

class EndToEndTest : public GameWindowFixture {
protected:
    // The sun straight ahead: a disc of orange and yellow around the centre (the crosshair's
    // lines aside).
    static bool sunAhead(const Image& shot) {
        const int cx = shot.width / 2, cy = shot.height / 2;
        int disc = 0, warm = 0;
        for (int y = cy - 15; y <= cy + 15; ++y)
            for (int x = cx - 15; x <= cx + 15; ++x) {
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > 15 * 15 || std::abs(x - cx) < 3 ||
                    std::abs(y - cy) < 3)
                    continue;
                ++disc;
                const unsigned char* p = shot.at(x, y);
                warm += (p[0] > 180 && p[0] > p[2] + 80) ? 1 : 0;
            }
        return warm > disc * 8 / 10;
    }

    // The coordinates line starts at 0.55 of the width and has its baseline at 0.55 of the height
    // from the bottom; the mirrored box left of and below the centre holds no text.
    struct Region {
        int left, top, right, bottom;
    };
    static Region textRegion(const Image& shot) {
        const int x = shot.width * 55 / 100, baseline = shot.height - shot.height * 55 / 100;
        return {x, baseline - 14, x + 90, baseline + 3};
    }
    // The cell of the seventh character, the last digit of "0, 0, 9": the z coordinate.
    static Region lastDigit(const Image& shot) {
        const Region t = textRegion(shot);
        const int glyph = 8; // pixels, GLUT_BITMAP_8_BY_13
        return {t.left + 6 * glyph - 1, t.top + 1, t.left + 7 * glyph + 1, t.bottom};
    }
    static Region mirroredRegion(const Image& shot) {
        const Region t = textRegion(shot);
        return {shot.width - t.right, shot.height - t.bottom, shot.width - t.left,
                shot.height - t.top};
    }
    static int whiteIn(const Image& shot, const Region& r) {
        return shot.whiteIn(r.left, r.top, r.right, r.bottom);
    }
    // Pixels of the region that are white in one shot and not in the other.
    static int whiteDifference(const Image& a, const Image& b, const Region& r) {
        int n = 0;
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x)
                n += a.white(x, y) != b.white(x, y) ? 1 : 0;
        return n;
    }
};

TEST_F(EndToEndTest, StartShowsTitleCrosshairCoordinatesAndTheSunAhead) {
    ASSERT_NO_FATAL_FAILURE(startGame(440, 0));
    EXPECT_EQ(output("xdotool getwindowname " + window), "Kestrion\n");
    const Image shot = screenshot();
    ASSERT_GT(shot.width, 100);

    EXPECT_EQ(crosshairArms(shot), 4);
    const int text = whiteIn(shot, textRegion(shot));
    const int elsewhere = whiteIn(shot, mirroredRegion(shot));
    EXPECT_GT(text, 25) << "the coordinates line right of and above the centre";
    EXPECT_GT(text, 3 * elsewhere + 10);

    EXPECT_TRUE(sunAhead(shot));
}

// freeglut reports modifiers as special keys whose codes are the slots of letters: right Shift
// that of 'q' (thrust), right Ctrl that of 's' (respawn), right Super that of 'w', which would
// turn the ship and its view around, away from the sun.
TEST_F(EndToEndTest, ModifierKeysDoNotActAsLetters) {
    ASSERT_NO_FATAL_FAILURE(startGame(860, 560));
    for (const char* key : {"Shift_R", "Control_R", "Super_R", "Shift_R+q"})
        press(key);
    pause(1000);
    const Image shot = screenshot();
    ASSERT_GT(shot.width, 100);
    EXPECT_EQ(crosshairArms(shot), 4);
    EXPECT_TRUE(sunAhead(shot)) << "the view turned around";
}

// With Caps Lock on, the X server marks every key event with the lock; with Shift held, with the
// shift. Either way 'w' arrives as 'W', and still turns the ship and its view around, away from the
// sun and back.
TEST_F(EndToEndTest, LettersActWithCapsLockOnOrShiftHeld) {
    ASSERT_NO_FATAL_FAILURE(startGame(120, 100));
    ASSERT_TRUE(sunAhead(screenshot()));
    press("Caps_Lock+w");
    pause(1000);
    EXPECT_FALSE(sunAhead(screenshot())) << "Caps Lock on: 'W' did not turn the ship around";
    press("shift+w");
    pause(1000);
    EXPECT_TRUE(sunAhead(screenshot())) << "Shift held: 'W' did not turn the ship back";
    EXPECT_FALSE(game->waitForExit(0)) << game->errors();
}

TEST_F(EndToEndTest, SpaceFiresAShotThatLeavesTheShip) {
    ASSERT_NO_FATAL_FAILURE(startGame(860, 0));
    const Image before = screenshot();
    press("space");
    pause(1000);
    const Image near = screenshot();
    pause(2500);
    const Image far = screenshot();
    ASSERT_GT(far.width, 0);
    // The glow starts just ahead of the camera, far larger than anything in the view, and shrinks
    // as it flies ahead of the ship.
    const int nearGlow = brighterPixels(before, near);
    const int farGlow = brighterPixels(before, far);
    EXPECT_GT(nearGlow, 5000);
    EXPECT_GT(farGlow, 100);
    EXPECT_LT(farGlow, nearGlow);
}

// The sound goes to OpenAL Soft's wave writer, whose file appears when the game opens the device.
TEST_F(EndToEndTest, MuteKeepsTheAudioDeviceClosed) {
    AudioConfig recorder = AudioConfig::recorder();
    const fs::path recording = recorder.recording();
    ASSERT_NO_FATAL_FAILURE(startGame(20, 200, KESTRION_BINARY, KESTRION_DATA_DIR, {}, {"--mute"}));
    // The window shows only once GLUT's loop runs, after the sound would have started.
    EXPECT_FALSE(fs::exists(recording));
    EXPECT_EQ(game->errors(), "");
    game.reset();
    window.clear();

    ASSERT_NO_FATAL_FAILURE(startGame(460, 280));
    EXPECT_TRUE(fs::exists(recording)) << game->errors();
}

TEST_F(EndToEndTest, CoordinatesChangeAsTheShipFlies) {
    ASSERT_NO_FATAL_FAILURE(startGame(440, 560));
    const Image start = screenshot();
    ASSERT_GT(start.width, 0);
    const Region text = textRegion(start);
    const Region digit = lastDigit(start);
    ASSERT_GT(whiteIn(start, digit), 5);
    press("q", 20);
    // Thrust along the drift and the sun's pull carry the ship from z = 9 towards 8.
    // The wait is long for a loaded machine, whose frames come slowly; it ends at the change.
    int mostChanged = 0;
    const bool changed = waitUntil(
        [&] {
            const Image now = screenshot();
            // Only while the ship is alive does the display show the coordinates.
            if (now.width != start.width || now.height != start.height || crosshairArms(now) != 4)
                return false;
            const int difference = whiteDifference(start, now, digit);
            mostChanged = std::max(mostChanged, difference);
            return difference >= 6 && whiteIn(now, text) > 25;
        },
        40);
    EXPECT_TRUE(changed) << "the z coordinate never changed; at most " << mostChanged
                         << " pixels of its digit did";
}

TEST_F(EndToEndTest, AMissingModelFileEndsTheGameWithOneLineAndStatusZero) {
    const struct {
        const char* missing;
        const char* message;
    } cases[] = {{"ship.geo", "ship.geo not found\n"}, {"ship.tex", "ship.tex not found\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        const fs::path folder = fs::path(scratch) / c.missing;
        fs::copy(KESTRION_DATA_DIR, folder, fs::copy_options::recursive);
        fs::remove(folder / c.missing);
        GameProcess run(KESTRION_BINARY, folder.string(), scratch + "/" + c.missing + ".stderr");
        ASSERT_TRUE(run.waitForExit(20000)) << "the game kept running";
        ASSERT_TRUE(WIFEXITED(run.status));
        EXPECT_EQ(WEXITSTATUS(run.status), 0);
        EXPECT_EQ(run.errors(), c.message);
    }
}

} // namespace

namespace {

// Asks the window, as a window manager's close button does, to close (WM_DELETE_WINDOW).
bool requestClose(const std::string& windowId) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(std::stoul(windowId));
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XCloseDisplay(display);
    return sent != 0;
}

// Columns and rows, within reach of the given point, that hold at least three pixels of the sun's
// orange and yellow: its disc's width and height. Stray stars fill no more than two of any line.
std::pair<int, int> warmExtent(const Image& shot, int cx, int cy, int reach) {
    std::map<int, int> columns, rows;
    for (int y = cy - reach; y <= cy + reach; ++y)
        for (int x = cx - reach; x <= cx + reach; ++x) {
            const unsigned char* p = shot.at(x, y);
            if (p[0] > 180 && p[0] > p[2] + 80) {
                ++columns[x];
                ++rows[y];
            }
        }
    auto lines = [](const std::map<int, int>& counts) {
        int n = 0;
        for (const auto& line : counts)
            n += line.second >= 3 ? 1 : 0;
        return n;
    };
    return {lines(columns), lines(rows)};
}

TEST(CommandLineEndToEndTest, HelpVersionAndUnknownOptionsNeedNoDisplay) {
    const ScratchFolder folder("cli");
    ASSERT_FALSE(folder.path.empty());
    const std::string& scratch = folder.path;

    // With no state folder given, runToEnd runs the program with no X display at all.
    const ProgramRun help = runToEnd("--help", scratch);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: kestrion", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    EXPECT_EQ(help.err, "");

    const ProgramRun version = runToEnd("--version", scratch);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("kestrion ", 0), 0u) << version.out;
    EXPECT_EQ(version.err, "");

    const ProgramRun unknown = runToEnd("--fly-me-to-the-moon", scratch);
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err,
              "kestrion: unknown option '--fly-me-to-the-moon'; try 'kestrion --help'\n");
}

// Both ways out end the game with status 0, and in a sanitizer build without a report on the way:
// the game is released inside GLUT's close callback, after which no callback may touch it. (Leaks
// on this path are checked by the soak, which ends the game the same way while the GL driver, whose
// buffers would otherwise be reported at exit, is still loaded.)
TEST_F(EndToEndTest, EscAndClosingTheWindowEndTheGameWithStatusZero) {
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "Esc" : "window closed");
        window.clear();
        ASSERT_NO_FATAL_FAILURE(startGame(880, 600));
        if (byEscape)
            press("Escape");
        else
            ASSERT_TRUE(requestClose(window));
        ASSERT_TRUE(game->waitForExit(20000)) << "the game kept running";
        ASSERT_TRUE(WIFEXITED(game->status)) << "ended by signal " << WTERMSIG(game->status);
        EXPECT_EQ(WEXITSTATUS(game->status), 0) << game->errors();
        EXPECT_EQ(game->errors().find("Sanitizer"), std::string::npos) << game->errors();
    }
}

TEST_F(EndToEndTest, F11TogglesFullScreenAndBack) {
    ASSERT_NO_FATAL_FAILURE(startGame(650, 300));
    std::istringstream screen(output("xdotool getdisplaygeometry"));
    int screenWidth = 0, screenHeight = 0;
    screen >> screenWidth >> screenHeight;
    ASSERT_GT(screenWidth, 400);
    press("F11");
    EXPECT_TRUE(geometryBecomes(window, std::to_string(screenWidth) + "x" +
                                            std::to_string(screenHeight) + "+"))
        << geometryOf(window);
    press("F11");
    EXPECT_TRUE(geometryBecomes(window, "400x400+")) << geometryOf(window);
    EXPECT_FALSE(game->waitForExit(0)) << "the game ended";
}

TEST_F(EndToEndTest, AWideWindowKeepsTheSunRoundAndTheDisplayInPlace) {
    ASSERT_NO_FATAL_FAILURE(startGame(20, 600));
    output("xdotool windowsize " + window + " 800 400");
    area = "800x400+20+600";
    geometryBecomes(window, area);
    ASSERT_EQ(geometryOf(window), area);
    pause(500); // a few frames at the new size
    const Image shot = screenshot();
    ASSERT_EQ(shot.width, 800);
    const int cx = shot.width / 2, cy = shot.height / 2;

    const std::pair<int, int> sun = warmExtent(shot, cx, cy, 120);
    EXPECT_GT(sun.first, 20) << "no sun at the centre";
    EXPECT_LE(std::abs(sun.first - sun.second), 2)
        << "the sun's disc is " << sun.first << " wide and " << sun.second << " high";

    // The crosshair spans 0.05 of the window's width and height either side of its centre.
    const int armX = shot.width / 20, armY = shot.height / 20;
    EXPECT_GT(shot.whiteIn(cx + 3, cy - 1, cx + armX - 2, cy + 1), (armX - 4) * 9 / 10);
    EXPECT_GT(shot.whiteIn(cx - armX + 2, cy - 1, cx - 3, cy + 1), (armX - 4) * 9 / 10);
    EXPECT_GT(shot.whiteIn(cx - 1, cy + 3, cx + 1, cy + armY - 2), (armY - 4) * 9 / 10);
    EXPECT_EQ(shot.whiteIn(cx - 1, cy + armY + 3, cx + 1, cy + armY + 12), 0)
        << "the vertical arm runs past 0.05 of the height";
}

// The desktop ties the window to the menu entry by its class, and shows the game's own icon: both
// set on the window, which freeglut does not do.
TEST_F(EndToEndTest, TheWindowHasTheClassTheDesktopEntryNamesAndTheGamesIcon) {
    ASSERT_NO_FATAL_FAILURE(startGame(240, 600));
    EXPECT_EQ(output("xprop -id " + window + " WM_CLASS"),
              "WM_CLASS(STRING) = \"kestrion\", \"Kestrion\"\n");
    std::ifstream entry(std::string(KESTRION_SOURCE_DIR) + "/packaging/kestrion.desktop");
    const std::string lines((std::istreambuf_iterator<char>(entry)),
                            std::istreambuf_iterator<char>());
    EXPECT_NE(lines.find("\nStartupWMClass=Kestrion\n"), std::string::npos) << lines;

    const std::string icon = output("xprop -id " + window + " _NET_WM_ICON");
    for (const char* size : {"16 x 16", "32 x 32", "48 x 48", "64 x 64", "128 x 128"})
        EXPECT_NE(icon.find(std::string("Icon (") + size + "):"), std::string::npos) << size;
    EXPECT_EQ(icon.find("Icon (256 x 256)"), std::string::npos) << "the largest icon is left out";
    EXPECT_FALSE(game->waitForExit(0)) << game->errors();
}

// The window's size, place and full screen are kept in the state folder from one run to the next,
// and -geometry sets a run's own window. Without a window manager the frame is the window itself,
// so the kept place is exactly where the window was.
TEST_F(EndToEndTest, TheWindowReopensAsItWasLeftUnlessGeometrySaysOtherwise) {
    const std::string keptFile = scratch + "/state/kestrion/window.toml";
    const WindowPlace first(400, 400);
    auto kept = [&] {
        const WindowPlace place = WindowPlace::load(keptFile, first, stderr);
        return std::to_string(place.width) + "x" + std::to_string(place.height) + "+" +
               std::to_string(place.left) + "+" + std::to_string(place.top) +
               (place.fullScreen ? " full screen" : "");
    };
    std::istringstream screen(output("xdotool getdisplaygeometry"));
    std::string screenWidth, screenHeight;
    screen >> screenWidth >> screenHeight;
    const std::string full = screenWidth + "x" + screenHeight;

    // A first start, resized by the player, with another window over its corner when it ends.
    ASSERT_NO_FATAL_FAILURE(startGame(60, 380));
    output("xdotool windowsize " + window + " 640 480");
    ASSERT_TRUE(geometryBecomes(window, "640x480+60+380")) << geometryOf(window);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window cover =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 30, 350, 100, 100, 0, 0, 0);
    XMapRaised(display, cover);
    XSync(display, False);
    ASSERT_NO_FATAL_FAILURE(quit());
    XDestroyWindow(display, cover);
    XCloseDisplay(display);
    EXPECT_EQ(kept(), "640x480+60+380");

    // Without -geometry it opens there again, and goes full screen.
    ASSERT_NO_FATAL_FAILURE(startGameExpecting("640x480+60+380", {}));
    EXPECT_EQ(game->errors().find("window.toml"), std::string::npos) << game->errors();
    press("F11");
    ASSERT_TRUE(geometryBecomes(window, full + "+")) << geometryOf(window);
    ASSERT_NO_FATAL_FAILURE(quit());
    EXPECT_EQ(kept(), "640x480+60+380 full screen") << "full screen keeps the window's own size";

    // Full screen again, and back to the kept window with F11. This run's window is the one that
    // covers the screen, once the last run's is gone: the server may give the new window the old
    // one's id.
    ASSERT_TRUE(waitUntil([] { return kestrionWindows().empty(); }))
        << "the last run's window stayed";
    game.reset(new GameProcess(KESTRION_BINARY, KESTRION_DATA_DIR, scratch + "/stderr.txt"));
    waitUntil(
        [&] {
            for (const std::string& id : kestrionWindows())
                if (geometryOf(id).rfind(full + "+", 0) == 0)
                    window = id;
            return !window.empty();
        },
        30);
    ASSERT_FALSE(window.empty()) << "no full-screen window: " << game->errors();
    pause(500);
    press("F11");
    EXPECT_TRUE(geometryBecomes(window, "640x480+60+380")) << geometryOf(window);
    ASSERT_NO_FATAL_FAILURE(quit());
    EXPECT_EQ(kept(), "640x480+60+380");

    // -geometry wins over the kept place, and its window is kept in turn.
    ASSERT_NO_FATAL_FAILURE(startGame(720, 380));
    ASSERT_NO_FATAL_FAILURE(quit());
    EXPECT_EQ(kept(), "400x400+720+380");
}

} // namespace
