// The one message the display shows when several want to be shown (the death lines, a round's
// summary, a note, the help), and the line under the death lines that says what killed the ship:
// a real game played, drawn by its own window and read back.
#include "hud/MessageArea.h"
#include "app/Game.h"
#include "app/GameLauncher.h"
#include "core/Blow.h"
#include "hud/DeathCause.h"
#include "hud/HudLayout.h"
#include "hud/HudText.h"
#include "hud/ScorePanel.h"
#include "hud/ScreenNotes.h"
#include "objects/Photon.h"
#include "objects/Planet.h"
#include "objects/PlayerShip.h"
#include "settings/Settings.h"
#include "support/LaunchedGameFixture.h"

#include <GL/glu.h>
#include <GL/glut.h>

#include <GL/freeglut_ext.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class MessageAreaTest : public LaunchedGameFixture {
protected:
    void SetUp() override {
        LaunchedGameFixture::SetUp();
        faceTheSun();
    }

    void frame() { game->simulate(1.0f / 60.0f); }

    // Every enemy ship goes, one of them to the player's photons.
    void win() {
        for (SpaceObject* enemy : ofType(ObjectType::EnemyShip))
            enemy->destroyBy(Blow::playerPhoton);
        frame();
        ASSERT_TRUE(GameLauncher::score()->score().won());
    }
    void dieInTheSun() {
        game->player->position = Vec4(0, 0, 0.5f, 1);
        frame();
        ASSERT_FALSE(game->player->alive);
    }
    // An enemy's photon comes at the ship from the given side (world axes; the ship flies along
    // -z with +y up, so +z is behind it and -x on its left) and hits it in the next frame. The
    // ship stands back from the sun, which the photon would hit first.
    void dieByPhotonFrom(const Vec4& side) {
        game->player->position = Vec4(0, 0, 3, 1);
        Vec4 from = side;
        from.normalize();
        const float speed = 10.0f; // of the heading; the photon flies at three times it
        const float start = 0.95f; // world units: after the move pass 0.25 short of the hull
        const Vec4 at = game->player->position + from.scaled(start);
        const Vec4 heading(-from.x * speed, -from.y * speed, -from.z * speed, 1);
        const std::vector<SpaceObject*> enemies = ofType(ObjectType::EnemyShip);
        // With every enemy gone, one that is gone fired it.
        game->sceneRoot->append(
            new Photon(at, heading, enemies.empty() ? nullptr : enemies.front()));
        frame();
        ASSERT_FALSE(game->player->alive);
        ASSERT_EQ(game->player->blow, Blow::enemyPhoton);
    }
    Planet* planetNamed(const char* name) const {
        for (SpaceObject* o : ofType(ObjectType::Planet))
            if (std::strcmp(static_cast<Planet*>(o)->name, name) == 0)
                return static_cast<Planet*>(o);
        return nullptr;
    }

    // A line of text as the display places it, and whether it must be seen.
    struct Line {
        float x, y;
        std::string text;
        HudText::Align align;
        bool seen;
    };
    static Line seen(float x, float y, const std::string& text,
                     HudText::Align align = HudText::left) {
        return {x, y, text, align, true};
    }
    static Line unseen(float x, float y, const std::string& text,
                       HudText::Align align = HudText::left) {
        return {x, y, text, align, false};
    }
    static std::vector<Line> deathLines(const char* lives, const char* goOn, bool seen) {
        const float x = HudLayout::messageLeft;
        return {{x, HudLayout::messageBaseline(0), "You have been killed", HudText::left, seen},
                {x, HudLayout::messageBaseline(1), lives, HudText::left, seen},
                {x, HudLayout::messageBaseline(2), goOn, HudText::left, seen}};
    }

    // Seen: every pixel of its letters is white in the frame. Unseen: most of them are not.
    static void expectLines(const std::vector<unsigned char>& frame,
                            const std::vector<Line>& lines) {
        for (const Line& line : lines) {
            SCOPED_TRACE((line.seen ? "seen: " : "unseen: ") + line.text);
            const std::vector<unsigned char> mask = letters(line.x, line.y, line.text, line.align);
            int lit = 0, white = 0;
            for (size_t i = 0; i < mask.size(); i += 3)
                if (mask[i] == 255) {
                    ++lit;
                    white += frame[i] == 255 && frame[i + 1] == 255 && frame[i + 2] == 255;
                }
            ASSERT_GT(lit, 5);
            if (line.seen)
                EXPECT_EQ(white, lit);
            else
                EXPECT_LT(white, lit / 2);
        }
    }

    static constexpr int size = GlContext::windowSize; // pixels
};

// Each case is played in a new game; what it shows is read from the drawn frame.
TEST_F(MessageAreaTest, OneMessageAtATimeInTheOrderOfPrecedence) {
    const float lineHeight = HudText::lineHeight();
    const float cause = HudLayout::messageBaseline(HudLayout::causeLine);
    const float gameOver = HudLayout::messageBaseline(HudLayout::gameOverLine);
    const float left = HudLayout::messageLeft;
    const struct Case {
        const char* name;
        std::function<void()> play;
        MessageArea::Message holder;
        std::function<std::vector<Line>()> lines;
    } cases[] = {
        {"a death: its lines and what did it", [&] { dieInTheSun(); }, MessageArea::deathLines,
         [&] {
             std::vector<Line> lines =
                 deathLines("You still have 4 lifes.", "Press 's' to continue!", true);
             lines.push_back(seen(left, cause, "Flew into the sun"));
             return lines;
         }},
        {"a death after a win: the summary in place of the death lines, the corner agreeing",
         [&] {
             win();
             dieByPhotonFrom(Vec4(-1, 0, 1, 1));
         },
         MessageArea::winSummary,
         [&] {
             std::vector<Line> lines =
                 deathLines("You still have 4 lifes.", "Press 's' to continue!", false);
             lines.push_back(unseen(left, cause, "Hit by an enemy's photon,"));
             lines.push_back(seen(0.5f, HudLayout::winBaseline(0), "All enemy ships are gone!",
                                  HudText::centre));
             lines.push_back(seen(0.5f, HudLayout::winBaseline(1),
                                  "Score 850: 6 shot down, 5 lives left, 0:00", HudText::centre));
             lines.push_back(seen(0.5f, HudLayout::winBaseline(2), "Press Enter for a new game",
                                  HudText::centre));
             lines.push_back(
                 seen(HudLayout::margin, HudLayout::bottomBaseline(), "Lives 5", HudText::left));
             return lines;
         }},
        {"the help over a death hides it",
         [&] {
             dieInTheSun();
             specialCallback(GLUT_KEY_F1, 0, 0);
         },
         MessageArea::help,
         [&] {
             std::vector<Line> lines =
                 deathLines("You still have 4 lifes.", "Press 's' to continue!", false);
             lines.push_back(unseen(left, cause, "Flew into the sun"));
             const ScreenNotes::Placed title = ScreenNotes::helpLayout(Settings::active).front();
             lines.push_back(seen(title.x, title.y, title.text));
             return lines;
         }},
        {"a lost game: the death lines offer a new game, its summary under what did it",
         [&] {
             game->player->lives = 1;
             dieInTheSun();
         },
         MessageArea::deathLines,
         [&] {
             std::vector<Line> lines =
                 deathLines("You still have 0 lifes.", "Press Enter for a new game", true);
             lines.push_back(seen(left, cause, "Flew into the sun"));
             lines.push_back(seen(left, gameOver, "Game over. Score 0"));
             lines.push_back(seen(left, gameOver - lineHeight, "0 shot down, 0 lives left, 0:00"));
             lines.push_back(seen(HudLayout::margin, HudLayout::bottomBaseline(), "Lives 0"));
             return lines;
         }},
        {"a note over a death, for its moment",
         [&] {
             dieInTheSun();
             keyboardCallback('-', 0, 0);
         },
         MessageArea::note,
         [&] {
             std::vector<Line> lines =
                 deathLines("You still have 4 lifes.", "Press 's' to continue!", false);
             lines.push_back(
                 seen(0.5f, HudLayout::noteBaseline(), "Sound off (volume 90 %)", HudText::centre));
             return lines;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLauncher::resume();
        GameLauncher::newGame();
        game->player->position = Vec4(0, 0, 1.15f, 1);
        game->player->velocity = Vec4(0, 0, -0.001f, 1);
        c.play();
        EXPECT_EQ(MessageArea::holder(), c.holder);
        const std::vector<unsigned char> frame = shown();
        if (c.holder == MessageArea::winSummary)
            keepForLooking(frame, "death-after-win.ppm");
        expectLines(frame, c.lines());
    }

    // The note's moment over, the death lines hold the area again.
    GameLauncher::newGame();
    dieInTheSun();
    keyboardCallback('-', 0, 0);
    for (float t = 0.0f; t <= ScreenNotes::noteSeconds; t += 1.0f / 60.0f)
        frame();
    EXPECT_EQ(MessageArea::holder(), MessageArea::deathLines);
    expectLines(shown(), deathLines("You still have 4 lifes.", "Press 's' to continue!", true));
}

// What killed the ship: a photon with the side it came from in the ship's own frame, or the body
// it flew into by name; the line goes when the ship lives again.
TEST_F(MessageAreaTest, TheLineUnderTheDeathLinesSaysWhatKilledTheShip) {
    const float first = HudLayout::messageBaseline(HudLayout::causeLine);
    const float second = HudLayout::messageBaseline(HudLayout::causeLine + 1);
    const float left = HudLayout::messageLeft;
    const struct Case {
        const char* name;
        std::function<void()> die;
        const char* what;
        std::vector<Line> lines; // at the game's own 400 by 400 a photon's line takes two
    } cases[] = {
        {"a photon from behind on the left",
         [&] { dieByPhotonFrom(Vec4(-1, 0, 1, 1)); },
         "an enemy's photon, from behind on the left",
         {seen(left, first, "Hit by an enemy's photon,"),
          seen(left, second, "from behind on the left")}},
        {"a photon from ahead and above",
         [&] { dieByPhotonFrom(Vec4(0, 1, -1, 1)); },
         "an enemy's photon, from ahead and above",
         {seen(left, first, "Hit by an enemy's photon,"),
          seen(left, second, "from ahead and above")}},
        {"the sun", [&] { dieInTheSun(); }, "the sun", {seen(left, first, "Flew into the sun")}},
        {"Mars",
         [&] {
             const Planet* mars = planetNamed("Mars");
             ASSERT_NE(mars, nullptr);
             game->player->position = mars->position;
             frame();
             ASSERT_FALSE(game->player->alive);
         },
         "Mars",
         {seen(left, first, "Flew into Mars")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLauncher::newGame();
        game->player->position = Vec4(0, 0, 1.15f, 1);
        game->player->velocity = Vec4(0, 0, -0.001f, 1);
        EXPECT_EQ(GameLauncher::lastDeath().what(), "");
        c.die();
        EXPECT_EQ(GameLauncher::lastDeath().what(), c.what);
        const std::vector<unsigned char> frame = shown();
        if (c.lines.size() == 2)
            keepForLooking(frame, "death-by-photon.ppm");
        expectLines(frame, c.lines);
    }

    // 's' and the ship flies again: the line goes with the death lines.
    keyboardCallback('s', 0, 0);
    frame();
    ASSERT_TRUE(game->player->alive);
    EXPECT_EQ(GameLauncher::lastDeath().what(), "");
    expectLines(shown(), {unseen(left, first, "Flew into Mars")});
}

// The side named is the one the direction leans to by more than about 22 degrees, in the ship's
// frame whichever way it flies.
TEST(DeathCauseTest, FromWhereNamesTheSidesInTheShipsFrame) {
    const Vec4 alongMinusZ(0, 0, -2, 1), alongX(3, 0, 0, 1), yUp(0, 1, 0, 1), zUp(0, 0, 1, 1);
    const struct {
        Vec4 direction, forward, up;
        const char* where;
    } cases[] = {
        {Vec4(0, 0, 1, 1), alongMinusZ, yUp, "from behind"},
        {Vec4(-1, 0, 1, 1), alongMinusZ, yUp, "from behind on the left"},
        {Vec4(1, 1, 0, 1), alongMinusZ, yUp, "from above on the right"},
        {Vec4(0.3f, -1, -1, 1), alongMinusZ, yUp, "from ahead and below"},
        {Vec4(-5, 0, 0, 1), alongMinusZ, yUp, "from the left"},
        // Flying along +x with +z up: +y is on the left, -x behind.
        {Vec4(-1, 1, 0, 1), alongX, zUp, "from behind on the left"},
        {Vec4(0, 0, -1, 1), alongX, zUp, "from below"},
        // Flying along up itself: the sides still come out, none of them NaN.
        {Vec4(0, -1, 0, 1), Vec4(0, 1, 0, 1), yUp, "from behind"},
        {Vec4(0, 0, 0, 1), alongMinusZ, yUp, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeathCause::fromWhere(c.direction, c.forward, c.up), c.where) << c.where;
}

// F1's help tells how the ship flies under the keys, and all of it fits the game's own window,
// the longest help (up and down inverted) too.
TEST_F(MessageAreaTest, TheHelpTeachesFlyingAndFitsTheWindow) {
    Settings::active.invertUpDown = true;
    specialCallback(GLUT_KEY_F1, 0, 0);
    ASSERT_TRUE(game->paused);
    const std::vector<unsigned char> frame = shown();
    keepForLooking(frame, "help-400.ppm");
    const std::vector<ScreenNotes::Placed> layout = ScreenNotes::helpLayout(Settings::active);
    std::vector<Line> lines;
    for (const ScreenNotes::Placed& piece : layout) {
        SCOPED_TRACE(piece.text);
        lines.push_back(seen(piece.x, piece.y, piece.text));
        EXPECT_GE(piece.x, 0.0f);
        EXPECT_LE(piece.x + HudText::widthOf(piece.text.c_str()), 1.0f);
        EXPECT_LE(piece.y + 11.0f / size, 1.0f) << "the ascent of the 8 by 13 font";
        EXPECT_GE(piece.y - 3.0f / size, 0.0f) << "its descent";
    }
    expectLines(frame, lines);
    const std::vector<std::string> flight = ScreenNotes::flightLines(Settings::active);
    ASSERT_EQ(flight.size(), 5u);
    EXPECT_EQ(flight[3], "w turns the view round, and the flight");
    EXPECT_EQ(layout.back().text, "By the crosshair: where you are (sun: 0, 0, 0)");
    // Nothing else is drawn under the help: not the corners, not the coordinates.
    expectLines(frame, {unseen(HudLayout::margin, HudLayout::topBaseline(), "Score 0"),
                        unseen(HudLayout::coordinatesX, HudLayout::coordinatesY, "0, 0, 1")});
}

} // namespace
