// The player's settings file in the real game, played through the X server it runs on: keys of
// the player's own, a bad line, a line that is not TOML, the help screen, and the game's replay
// verified without them.
#include "support/GameWindowFixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

class SettingsEndToEndTest : public GameWindowFixture {
protected:
    // White pixels where the help screen's keys stand: the right part of the window between the
    // score's corners, clear of a photon's glow in the middle.
    static int helpKeys(const Image& shot) {
        return shot.whiteIn(shot.width * 72 / 100, shot.height * 15 / 100, shot.width * 95 / 100,
                            shot.height * 85 / 100);
    }
    // Of the bright pixels of the first shot that the second does not cover with white text, the
    // share whose brightness the second keeps between the given fractions of the first's.
    static double shareKept(const Image& first, const Image& second, double least, double most) {
        int bright = 0, kept = 0;
        for (int y = 0; y < first.height && y < second.height; ++y)
            for (int x = 0; x < first.width && x < second.width; ++x) {
                const unsigned char* a = first.at(x, y);
                const unsigned char* b = second.at(x, y);
                const int was = a[0] + a[1] + a[2], is = b[0] + b[1] + b[2];
                if (was < 150 || second.white(x, y))
                    continue;
                ++bright;
                kept += is >= was * least && is <= was * most;
            }
        return bright > 0 ? static_cast<double>(kept) / bright : 0.0;
    }
    static void savePpm(const Image& shot, const std::string& path) {
        std::ofstream out(path, std::ios::binary);
        out << "P6 " << shot.width << " " << shot.height << " 255\n";
        out.write(reinterpret_cast<const char*>(shot.rgb.data()),
                  static_cast<std::streamsize>(shot.rgb.size()));
    }
};

TEST_F(SettingsEndToEndTest, APlayersKeysFlyTheGameAndItsReplayVerifiesWithoutThem) {
    // The game's settings folder is the test's (GameProcess puts it beside the error file).
    const fs::path settings = fs::path(scratch) / "config/kestrion/settings.toml";
    fs::create_directories(settings.parent_path());
    std::ofstream(settings) << "[keys]\nfire = \"x\"\nforwards = [\"Up\"]\nfier = \"z\"\n"
                               "[controls]\ninvert_up_down = true\n";
    ASSERT_NO_FATAL_FAILURE(startGame(240, 600));
    std::vector<std::string> settingsLines;
    std::istringstream errors(game->errors());
    for (std::string line; std::getline(errors, line);)
        if (line.find("settings") != std::string::npos)
            settingsLines.push_back(line);
    ASSERT_EQ(settingsLines.size(), 1u) << game->errors();
    EXPECT_NE(settingsLines[0].find("settings.toml:4: unknown action 'fier'"), std::string::npos)
        << settingsLines[0];

    // Space no longer fires (the scene moves on meanwhile, but nothing glows up close); x does.
    Image before = screenshot();
    press("space");
    pause(1000);
    EXPECT_LT(brighterPixels(before, screenshot()), 2500) << "space still fires";
    before = screenshot();
    press("x");
    const auto pressed = Clock::now();
    // The glow is looked for from the press on: a loaded machine's frames may come late, and the
    // glow shrinks as the photon flies off.
    int brightest = 0;
    EXPECT_TRUE(waitUntil([&] {
        brightest = std::max(brightest, brighterPixels(before, screenshot()));
        return brightest > 5000;
    })) << "x does not fire: at most "
        << brightest << " pixels brightened";
    // The game goes on a second from the press, as the glow would have been looked for once: the
    // sun grows as the ship falls, and the help's backing hides more of it in a later picture.
    std::this_thread::sleep_until(pressed + std::chrono::seconds(1));
    press("Up", 10);
    press("Down", 10);

    // Paused, then F1: the keys over the paused picture, dimmed; p goes on.
    press("p");
    pause(500);
    const Image paused = screenshot();
    press("F1");
    pause(500);
    const Image help = screenshot();
    savePpm(help, KESTRION_DATA_DIR "/../help-screen-x11.ppm");
    // The settings' mistake is still noted over the paused picture; the keys come on top of it.
    EXPECT_GT(helpKeys(help) - helpKeys(paused), 400) << "no keys on the screen";
    // Dimmed to a quarter, and darker still under the text's backing.
    EXPECT_GT(shareKept(paused, help, 0.0, 0.4), 0.95) << "the picture is not dimmed";
    // The help's bands (the keys and how the ship flies) cover much of the sun; what they leave
    // is dimmed, not gone.
    EXPECT_GT(shareKept(paused, help, 0.15, 0.4), 0.35) << "the paused picture is gone";
    press("p");
    pause(500);
    const Image again = screenshot();
    EXPECT_EQ(crosshairArms(again), 4);
    EXPECT_LT(helpKeys(again), helpKeys(paused) + 100) << "the help stayed after p";

    ASSERT_NO_FATAL_FAILURE(quit());

    // The replay, verified by a game that reads no settings at all.
    std::vector<fs::path> replays;
    for (const auto& entry : fs::directory_iterator(fs::path(scratch) / "state/kestrion/replays"))
        replays.push_back(entry.path());
    ASSERT_EQ(replays.size(), 1u);
    fs::create_directories(fs::path(scratch) / "verify");
    GameProcess verify(KESTRION_BINARY, KESTRION_DATA_DIR, scratch + "/verify/stderr.txt",
                       {"--verify", replays[0].string()});
    ASSERT_TRUE(verify.waitForExit(60000));
    EXPECT_EQ(WEXITSTATUS(verify.status), 0) << verify.errors();
    EXPECT_FALSE(fs::exists(fs::path(scratch) / "verify/config"));
}

// A bare word where a key's name goes costs its own line alone: the error stream names it, the
// display shows it for the first seconds of play (a game started from the desktop's menu has no
// terminal), and the next line's key flies the game.
TEST_F(SettingsEndToEndTest, ABrokenLineCostsItselfAloneAndIsShownAtTheStart) {
    const fs::path settings = fs::path(scratch) / "config/kestrion/settings.toml";
    fs::create_directories(settings.parent_path());
    std::ofstream(settings) << "[keys]\nreverse = v\nfire = \"x\"\n";
    ASSERT_NO_FATAL_FAILURE(startGame(260, 620));
    // Paused at once, the first seconds' notice stays while it is looked at.
    press("p");
    pause(500);
    std::vector<std::string> settingsLines;
    std::istringstream errors(game->errors());
    for (std::string line; std::getline(errors, line);)
        if (line.find("settings") != std::string::npos)
            settingsLines.push_back(line);
    ASSERT_EQ(settingsLines.size(), 1u) << game->errors();
    EXPECT_NE(settingsLines[0].find("settings.toml:2: skipped, not TOML"), std::string::npos)
        << settingsLines[0];

    // The notice's rows: at the left, from under the note's line down (clear of "Paused").
    const auto notice = [](const Image& shot) {
        return shot.whiteIn(shot.width * 2 / 100, shot.height * 13 / 100, shot.width * 42 / 100,
                            shot.height * 28 / 100);
    };
    const Image paused = screenshot();
    EXPECT_GT(notice(paused), 150) << "no notice of the broken line";
    press("p");
    pause(500);
    // The photon's glow at its brightest in the second after the press: a busy machine takes
    // its shots late.
    const Image before = screenshot();
    press("x");
    int glow = 0;
    for (int i = 0; i < 5; ++i) {
        pause(200);
        glow = std::max(glow, brighterPixels(before, screenshot()));
    }
    EXPECT_GT(glow, 5000) << "x does not fire";

    // Gone after its seconds of play (a slow frame counts for less, hence the patience).
    int shown = notice(paused);
    for (int i = 0; i < 120 && shown >= 20; ++i) {
        pause(250);
        shown = notice(screenshot());
    }
    EXPECT_LT(shown, 20) << "the notice stayed";
    press("Escape");
    ASSERT_TRUE(game->waitForExit(20000)) << "the game kept running";
    EXPECT_EQ(WEXITSTATUS(game->status), 0) << game->errors();
}

} // namespace
