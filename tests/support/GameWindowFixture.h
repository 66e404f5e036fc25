// GameWindowFixture: the real game played through an X server of the test's own: key presses with
// xdotool, screenshots with ImageMagick's import.
#pragma once

#include "support/GameProcess.h"
#include "support/PrivateDisplay.h"
#include "support/ScratchFolder.h"
#include "support/ScreenShot.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

class GameWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        server.reset(new PrivateDisplay);
        ASSERT_FALSE(server->display().empty()) << "Xvfb did not start";
        ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(KESTRION_DATA_DIR) / "ship.geo"));
        ASSERT_FALSE(folder.path.empty()) << "no scratch folder";
        scratch = folder.path;
    }

    // Each game opens at a place of its own on the 1280 x 1024 screen, where a test that starts
    // several tells their windows apart; it is raised before each shot, and the shot is cut from
    // the whole screen.
    Image screenshot() {
        output("xdotool windowraise " + window);
        return parsePpm(output("import -window root -crop " + area + " -depth 8 ppm:-"));
    }
    void press(const std::string& key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            output("xdotool key --window " + window + " " + key);
            pause(20);
        }
    }

    // Ends the game as the player does, with Esc, and expects it gone with status 0; the next
    // start looks for a window of its own.
    void quit() {
        press("Escape");
        ASSERT_TRUE(game->waitForExit(20000)) << "the game kept running";
        ASSERT_TRUE(WIFEXITED(game->status)) << "ended by signal " << WTERMSIG(game->status);
        EXPECT_EQ(WEXITSTATUS(game->status), 0) << game->errors();
        window.clear();
    }

    // Whether the window's geometry comes to start with the given one (a size, or a size and
    // place) within a while.
    static bool geometryBecomes(const std::string& id, const std::string& geometry) {
        return waitUntil([&] { return geometryOf(id).rfind(geometry, 0) == 0; });
    }

    // Pixels of the middle third that got brighter by more than 60 in sum of the channels: a
    // photon's glow just ahead of the ship.
    static int brighterPixels(const Image& before, const Image& after) {
        int n = 0;
        for (int y = after.height / 3; y < after.height * 2 / 3; ++y)
            for (int x = after.width / 3; x < after.width * 2 / 3; ++x) {
                const unsigned char* a = before.at(x, y);
                const unsigned char* b = after.at(x, y);
                n += (b[0] + b[1] + b[2]) - (a[0] + a[1] + a[2]) > 60 ? 1 : 0;
            }
        return n;
    }

    // The window's place and size as the server has them, as an X geometry WIDTHxHEIGHT+X+Y.
    static std::string geometryOf(const std::string& id) {
        std::istringstream lines(output("xdotool getwindowgeometry --shell " + id));
        std::map<std::string, std::string> field;
        for (std::string line; std::getline(lines, line);)
            if (line.find('=') != std::string::npos)
                field[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
        if (!(field.count("X") && field.count("Y") && field.count("WIDTH") &&
              field.count("HEIGHT")))
            return "";
        return field["WIDTH"] + "x" + field["HEIGHT"] + "+" + field["X"] + "+" + field["Y"];
    }

    // Starts the game (the build's, in the data folder, unless told otherwise) with its window at
    // the given place, and waits until the window titled "Kestrion" there shows the running scene
    // with the crosshair. The window
    // carries no process id, so its place is what tells it from the windows of other games.
    void startGame(int left, int top, const std::string& binary = KESTRION_BINARY,
                   const std::string& folder = KESTRION_DATA_DIR,
                   const std::vector<std::pair<std::string, std::string>>& environment = {},
                   const std::vector<std::string>& options = {}) {
        const std::string place = "400x400+" + std::to_string(left) + "+" + std::to_string(top);
        std::vector<std::string> arguments = {"-geometry", place};
        arguments.insert(arguments.end(), options.begin(), options.end());
        startGameExpecting(place, arguments, binary, folder, environment);
    }

    // Starts the game with the given arguments and waits, as startGame does, for its window at
    // expected (an X geometry WIDTHxHEIGHT+X+Y): the place the game chooses itself.
    void
    startGameExpecting(const std::string& expected, const std::vector<std::string>& arguments,
                       const std::string& binary = KESTRION_BINARY,
                       const std::string& folder = KESTRION_DATA_DIR,
                       const std::vector<std::pair<std::string, std::string>>& environment = {}) {
        area = expected;
        // A window of an earlier game there goes first: the server may give the new window its id.
        waitUntil([&] { return windowsAt(area).empty(); });
        const auto launch = [&] {
            game.reset(
                new GameProcess(binary, folder, scratch + "/stderr.txt", arguments, environment));
        };
        launch();
        // A loaded machine can take long to show the first frame; the wait ends as soon as it does.
        const auto giveUp = Clock::now() + std::chrono::seconds(30);
        int relaunches = 3;
        while (window.empty() && Clock::now() < giveUp) {
            // Xvfb on a loaded machine has now and then refused a connection; that is the test
            // machine's hiccup, not the game's, so the game is started again.
            if (relaunches > 0 && game->waitForExit(0) &&
                game->errors().find("failed to open display") != std::string::npos) {
                --relaunches;
                launch();
            }
            const std::vector<std::string> found = windowsAt(area);
            if (!found.empty())
                window = found.front();
            else
                pause(100);
        }
        ASSERT_FALSE(window.empty())
            << "no window titled Kestrion at " << area << ": " << game->errors();
        while (Clock::now() < giveUp) {
            const Image shot = screenshot();
            if (shot.width > 0 && crosshairArms(shot) == 4)
                return;
            pause(100);
        }
        FAIL() << "the game never showed its crosshair at " << area;
    }

    // The windows titled "Kestrion" on the screen.
    static std::vector<std::string> kestrionWindows() {
        std::istringstream ids(output("xdotool search --name '^Kestrion$'"));
        return std::vector<std::string>(std::istream_iterator<std::string>(ids),
                                        std::istream_iterator<std::string>{});
    }
    // The windows titled "Kestrion" at the given X geometry.
    static std::vector<std::string> windowsAt(const std::string& geometry) {
        std::vector<std::string> found;
        for (const std::string& id : kestrionWindows())
            if (geometryOf(id) == geometry)
                found.push_back(id);
        return found;
    }

    // How many of the crosshair's four arms are drawn in white around the window's centre.
    static int crosshairArms(const Image& shot) {
        const int cx = shot.width / 2, cy = shot.height / 2;
        // Each arm spans 0.05 of the window's width or height: at least that of the shorter side.
        const int arm = std::min(shot.width, shot.height) / 20;
        int left = 0, right = 0, up = 0, down = 0;
        for (int i = 3; i < arm - 1; ++i) {
            bool l = false, r = false, u = false, d = false;
            for (int j = -2; j <= 1; ++j) {
                l = l || shot.white(cx - i, cy + j);
                r = r || shot.white(cx + i, cy + j);
                u = u || shot.white(cx + j, cy - i);
                d = d || shot.white(cx + j, cy + i);
            }
            left += l;
            right += r;
            up += u;
            down += d;
        }
        const int needed = (arm - 4) * 9 / 10;
        return (left >= needed) + (right >= needed) + (up >= needed) + (down >= needed);
    }

    ScratchFolder folder{"e2e"};
    std::string scratch; // the folder's path: a temporary folder of the test's own
    std::unique_ptr<PrivateDisplay> server; // outlives the game, which is ended first
    std::unique_ptr<GameProcess> game;
    std::string window;
    std::string area; // the window on the screen, as an X geometry WIDTHxHEIGHT+X+Y
};
