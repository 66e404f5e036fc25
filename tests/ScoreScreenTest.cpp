#include "app/Game.h"
#include "app/GameLauncher.h"
#include "core/Blow.h"
#include "hud/HudLayout.h"
#include "hud/HudText.h"
#include "hud/ScorePanel.h"
#include "objects/PlayerShip.h"
#include "support/LaunchedGameFixture.h"

#include <GL/glu.h>
#include <GL/glut.h>

#include <GL/freeglut_ext.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The game's own window, scene and score, played and drawn for real and read back: the screens a
// player sees at a win, at a game over and after a ship shot down, with the sun filling the view
// behind the text.
class ScoreScreenTest : public LaunchedGameFixture {
protected:
    void SetUp() override {
        LaunchedGameFixture::SetUp();
        faceTheSun();
    }

    std::vector<SpaceObject*> enemies() const { return ofType(ObjectType::EnemyShip); }

    // Every pixel of the line's letters is white in the frame, and the frame holds the sun's
    // glare around the line (not a black screen that any text reads on).
    static void expectLine(const std::vector<unsigned char>& frame, float x, float y,
                           const std::string& text, HudText::Align align = HudText::left) {
        SCOPED_TRACE(text);
        const std::vector<unsigned char> mask = letters(x, y, text, align);
        int lettersSeen = 0, missing = 0;
        for (size_t i = 0; i < mask.size(); i += 3)
            if (mask[i] == 255) {
                ++lettersSeen;
                missing += frame[i] != 255 || frame[i + 1] != 255 || frame[i + 2] != 255;
            }
        EXPECT_GT(lettersSeen, 20);
        EXPECT_EQ(missing, 0);
    }
    static void expectSunBehind(const std::vector<unsigned char>& frame) {
        // Right of the crosshair, clear of every message's lines.
        const unsigned char* p = pixel(frame, size / 2 + 160, size / 2 + 50, size);
        EXPECT_GT(p[0], 150) << "the sun's orange fills the view";
    }

    static constexpr int size = GlContext::windowSize; // pixels
};

TEST_F(ScoreScreenTest, AShipShotDownShowsOneHundred) {
    enemies().front()->destroyBy(Blow::playerPhoton);
    game->simulate(GlutWindow::seconds(16));
    const std::vector<unsigned char> frame = shown();
    keepForLooking(frame, "score-one-down.ppm");
    expectSunBehind(frame);
    const float lineHeight = HudText::lineHeight();
    expectLine(frame, 0.02f, 1.0f - 0.02f - lineHeight * 0.8f, "Score 100");
    expectLine(frame, 0.98f, 1.0f - 0.02f - lineHeight * 0.8f, "Enemies 5 of 6", HudText::right);
    expectLine(frame, 0.02f, 0.02f + lineHeight * 0.3f, "Lives 5");
    expectLine(frame, 0.98f, 0.02f + lineHeight * 0.3f, "Time 0:00", HudText::right);
}

// The last enemy falls, by any cause: the round is won, summed up, and Enter starts a new game.
TEST_F(ScoreScreenTest, AWinIsShownWithItsSummaryAndEnterStartsANewGame) {
    const std::vector<SpaceObject*> all = enemies();
    for (size_t i = 0; i < all.size(); ++i)
        all[i]->destroyBy(i == 0 ? Blow::planet : Blow::playerPhoton);
    game->simulate(GlutWindow::seconds(17));
    const ScorePanel* panel = GameLauncher::score();
    ASSERT_TRUE(panel->score().won());
    EXPECT_EQ(panel->score().score(), 5 * 100 + 5 * 50);
    const std::vector<unsigned char> frame = shown();
    keepForLooking(frame, "score-win.ppm");
    expectSunBehind(frame);
    const float lineHeight = HudText::lineHeight();
    expectLine(frame, 0.5f, 0.85f, "All enemy ships are gone!", HudText::centre);
    expectLine(frame, 0.5f, 0.85f - lineHeight, "Score 750: 5 shot down, 5 lives left, 0:00",
               HudText::centre);

    keyboardCallback(13, 0, 0); // Enter
    EXPECT_EQ(enemies().size(), 6u) << "a new game";
    EXPECT_FALSE(GameLauncher::score()->score().over());
}

// After the last life the third death line offers Enter, and the summary follows.
TEST_F(ScoreScreenTest, GameOverOffersEnterAndSumsUp) {
    keyboardCallback(13, 0, 0); // Enter
    EXPECT_EQ(GameLauncher::score()->score().milliseconds(), 0u) << "Enter does nothing in play";
    game->player->position = Vec4(0, 0, 1.15f, 1);
    game->player->velocity = Vec4(0, 0, -0.001f, 1);
    game->player->lives = 1;
    game->player->destroyBy(Blow::planet);
    game->simulate(GlutWindow::seconds(16));
    ASSERT_TRUE(GameLauncher::score()->score().lost());
    const std::vector<unsigned char> frame = shown();
    keepForLooking(frame, "score-game-over.ppm");
    expectSunBehind(frame);
    expectLine(frame, 0.25f, 0.6f, "You have been killed");
    expectLine(frame, 0.25f, 0.55f, "You still have 0 lifes.");
    expectLine(frame, 0.25f, 0.5f, "Press Enter for a new game");
    // Under the room the death lines keep for what killed the ship.
    const float summary = HudLayout::messageBaseline(HudLayout::gameOverLine);
    expectLine(frame, 0.25f, summary, "Game over. Score 0");
    expectLine(frame, 0.25f, summary - HudText::lineHeight(), "0 shot down, 0 lives left, 0:00");
}

} // namespace
