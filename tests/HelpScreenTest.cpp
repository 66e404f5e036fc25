// The help screen, the first seconds' hint, the volume note and the settings file's mistakes,
// drawn by the game's own window over its scene and read back.
#include "app/Game.h"
#include "app/GameLauncher.h"
#include "hud/HudLayout.h"
#include "hud/HudText.h"
#include "hud/ScreenNotes.h"
#include "hud/SettingsNotice.h"
#include "objects/PlayerShip.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "support/LaunchedGameFixture.h"
#include "support/SceneFixture.h"

#include <GL/glu.h>
#include <GL/glut.h>

#include <GL/freeglut_ext.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

class HelpScreenTest : public LaunchedGameFixture {
protected:
    void SetUp() override {
        LaunchedGameFixture::SetUp();
        faceTheSun();
    }

    void play(float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f)
            game->simulate(1.0f / 60.0f);
    }

    // How many of the text's pixels are white in the frame, of how many it has.
    static std::pair<int, int> whiteOf(const std::vector<unsigned char>& frame, float x, float y,
                                       const std::string& text) {
        const std::vector<unsigned char> mask = letters(x, y, text);
        int lit = 0, white = 0;
        for (size_t i = 0; i < mask.size(); i += 3)
            if (mask[i] == 255) {
                ++lit;
                white += frame[i] == 255 && frame[i + 1] == 255 && frame[i + 2] == 255;
            }
        return {white, lit};
    }
    static void expectShown(const std::vector<unsigned char>& frame, float x, float y,
                            const std::string& text, bool shown = true) {
        SCOPED_TRACE(text);
        const auto [white, lit] = whiteOf(frame, x, y, text);
        EXPECT_GT(lit, 5);
        if (shown)
            EXPECT_EQ(white, lit);
        else
            EXPECT_LT(white, lit / 2);
    }
    static float centred(const std::string& text) {
        return 0.5f - HudText::widthOf(text.c_str()) / 2;
    }

    static constexpr int size = GlContext::windowSize; // pixels
};

// Fire on x, forwards on the up arrow, up and down inverted: F1 pauses and lists every action
// with the keys that now press it, over the paused picture, dimmed; F1 or p goes on.
TEST_F(HelpScreenTest, TheHelpKeyPausesAndShowsTheKeysAsBound) {
    Settings::active.bindings.bind(Action::fire, {Key::named("x")});
    Settings::active.bindings.bind(Action::forwards, {Key::named("Up")});
    Settings::active.invertUpDown = true;
    const std::vector<unsigned char> before = shown();
    const int sunRed = pixel(before, size / 2 + 60, size / 2 - 60, size)[0];
    ASSERT_GT(sunRed, 150);

    specialCallback(GLUT_KEY_F1, 0, 0);
    ASSERT_TRUE(game->paused);
    const std::vector<unsigned char> frame = shown();
    keepForLooking(frame, "help-screen.ppm");
    const std::vector<ScreenNotes::Placed> layout = ScreenNotes::helpLayout(Settings::active);
    ASSERT_EQ(layout.size(),
              1u + 2u * Actions::count + 1u + ScreenNotes::flightLines(Settings::active).size())
        << "title, lines, the inverted note, how the ship flies";
    for (const ScreenNotes::Placed& piece : layout)
        expectShown(frame, piece.x, piece.y, piece.text);
    const auto line = [&layout](const std::string& words) {
        for (size_t i = 0; i + 1 < layout.size(); ++i)
            if (layout[i].text == words && layout[i + 1].y == layout[i].y)
                return layout[i + 1].text;
        return std::string("(no such line)");
    };
    EXPECT_EQ(layout.front().text, "Keys (F1 or p goes on)");
    EXPECT_EQ(line("fire a photon torpedo"), "x");
    EXPECT_EQ(line("thrust forwards"), "Up");
    EXPECT_EQ(line("thrust down"), "Down, g");
    EXPECT_EQ(line("thrust up"), "e");
    EXPECT_EQ(line("these keys (pauses the game)"), "F1");
    const int dimmed = pixel(frame, size / 2 + 60, size / 2 - 60, size)[0];
    EXPECT_GT(dimmed, sunRed / 8) << "the paused picture is gone";
    EXPECT_LT(dimmed, sunRed / 2) << "the picture is not dimmed under the keys";

    keyboardCallback('p', 0, 0);
    EXPECT_FALSE(game->paused);
    const std::vector<unsigned char> after = shown();
    expectShown(after, layout[0].x, layout[0].y, layout[0].text, false);
    specialCallback(GLUT_KEY_F1, 0, 0);
    EXPECT_TRUE(game->paused);
    specialCallback(GLUT_KEY_F1, 0, 0);
    EXPECT_FALSE(game->paused) << "the help key goes on too";
    keyboardCallback('p', 0, 0);
    specialCallback(GLUT_KEY_F1, 0, 0);
    EXPECT_TRUE(game->paused) << "the help key on a paused game";
    EXPECT_TRUE(GameLauncher::screenNotes().helpShown());
}

// The first seconds of a game name the help key (as bound), and a volume key shows the volume
// for a moment (this game has no sound started, and says so); both go with the time of play.
TEST_F(HelpScreenTest, TheFirstSecondsNameTheHelpKeyAndAVolumeKeyShowsTheVolume) {
    const float lineHeight = HudText::lineHeight();
    const float hintY = 0.02f + lineHeight * 1.6f;
    const float noteY = 1.0f - 0.02f - lineHeight * 2.8f;
    const std::string hint = "Press F1 for the keys";
    const std::string note = "Sound off (volume 90 %)";
    std::vector<unsigned char> frame = shown();
    expectShown(frame, centred(hint), hintY, hint);
    play(ScreenNotes::hintSeconds - 0.5f);
    keyboardCallback('-', 0, 0);
    frame = shown();
    expectShown(frame, centred(hint), hintY, hint);
    expectShown(frame, centred(note), noteY, note);
    play(1.0f);
    frame = shown();
    expectShown(frame, centred(hint), hintY, hint, false);
    expectShown(frame, centred(note), noteY, note);
    play(ScreenNotes::noteSeconds);
    expectShown(shown(), centred(note), noteY, note, false);

    // A new game names the key again, as the settings bind it now.
    Settings::active.bindings.bind(Action::help, {Key::named("h")});
    GameLauncher::newGame();
    game->player->position = Vec4(0, 0, 1.15f, 1);
    game->player->velocity = Vec4(0, 0, -0.001f, 1);
    expectShown(shown(), centred("Press h for the keys"), hintY, "Press h for the keys");
}

// A game started over a settings file with mistakes.
class SettingsNoticeTest : public HelpScreenTest {
protected:
    void SetUp() override {
        std::FILE* quiet = std::fopen("/dev/null", "w");
        Settings::active = SettingsFile::parse(
            "[keys]\nfire = x\nfier = \"z\"\n[display]\nradar = \"no\"\nlead = maybe\n", "s.toml",
            quiet);
        std::fclose(quiet);
        HelpScreenTest::SetUp();
    }

    static std::vector<std::string> words(const std::vector<std::string>& lines) {
        std::vector<std::string> all;
        for (const std::string& line : lines) {
            std::istringstream in(line);
            for (std::string word; in >> word;)
                all.push_back(word);
        }
        return all;
    }
};

// The first of the mistakes and a count of the rest, wrapped to the window at the left under the
// note's line, for the first seconds of play only.
TEST_F(SettingsNoticeTest, TheSettingsMistakesAreShownForTheFirstSecondsOfPlay) {
    ASSERT_EQ(Settings::active.mistakes.size(), 4u);
    const SettingsNotice notice(Settings::active.mistakes);
    EXPECT_EQ(notice.lines(),
              (std::vector<std::string>{
                  "Settings: line 2: skipped, not TOML: could not determine value type",
                  "Settings: line 3: unknown action 'fier'; ignored",
                  "Settings: 2 more mistakes; the error stream has them all"}));
    const std::vector<std::string> rows = notice.rows();
    ASSERT_GT(rows.size(), notice.lines().size()) << "nothing was wrapped at 400 pixels";
    ASSERT_LE(rows.size(), static_cast<size_t>(SettingsNotice::mostRows));
    EXPECT_EQ(words(rows), words(notice.lines()));
    for (const std::string& row : rows)
        EXPECT_LE(HudText::widthOf(row.c_str()), 1.0f - 2.0f * HudLayout::margin) << row;
    EXPECT_EQ(SettingsNotice(std::vector<Settings::Mistake>()).lines(), std::vector<std::string>());

    std::vector<unsigned char> frame = shown();
    keepForLooking(frame, "settings-notice.ppm");
    for (size_t i = 0; i < rows.size(); ++i)
        expectShown(frame, HudLayout::margin, HudLayout::noticeBaseline(static_cast<int>(i)),
                    rows[i]);
    play(SettingsNotice::shownSeconds - 0.5f);
    expectShown(shown(), HudLayout::margin, HudLayout::noticeBaseline(0), rows[0]);
    play(1.0f);
    frame = shown();
    for (size_t i = 0; i < rows.size(); ++i)
        expectShown(frame, HudLayout::margin, HudLayout::noticeBaseline(static_cast<int>(i)),
                    rows[i], false);
}

} // namespace
