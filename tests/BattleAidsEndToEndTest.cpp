#include "support/GameWindowFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The game played in its window: the display's aids as a player sees them.
class BattleAidsEndToEndTest : public GameWindowFixture {
protected:
    // The enemy ships' colour (BattleAids::enemyColour as 8-bit channels).
    static bool enemyColoured(const Image& shot, int x, int y) {
        const unsigned char* p = shot.at(x, y);
        return std::abs(p[0] - 255) <= 16 && std::abs(p[1] - 89) <= 16 &&
               std::abs(p[2] - 230) <= 16;
    }
};

// Turned round, the enemy ships that were ahead are behind: each shows as a filled arrow on the
// frame round the picture and as a blip on the radar at the bottom. The help key's hint is left
// unbound so that no line of text lies over the radar.
TEST_F(BattleAidsEndToEndTest, AnEnemyBehindShowsAsAnArrowAtTheEdgeAndOnTheRadar) {
    namespace fs = std::filesystem;
    const fs::path settings = fs::path(scratch) / "config/kestrion/settings.toml";
    fs::create_directories(settings.parent_path());
    std::ofstream(settings) << "[keys]\nhelp = []\n";
    ASSERT_NO_FATAL_FAILURE(startGame(440, 560));
    press("w");
    pause(400);
    const Image shot = screenshot();
    ASSERT_EQ(shot.width, 400);
    EXPECT_EQ(crosshairArms(shot), 4);

    // The radar's box at the game's size (HudLayout::radar at 400 x 400), rows from the top.
    const int radarLeft = 156, radarRight = 244, radarTop = 400 - 96, radarBottom = 400 - 8;
    const int inner = 48; // pixels: the picture's middle lies farther in than this
    int onFrame = 0, onRadar = 0;
    bool filled = false; // a 5 by 5 block of the colour: an arrow, not a bracket's line
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            if (!enemyColoured(shot, x, y))
                continue;
            if (x >= radarLeft && x <= radarRight && y >= radarTop && y <= radarBottom) {
                ++onRadar;
                continue;
            }
            if (x > inner && x < shot.width - inner && y > inner && y < shot.height - inner)
                continue;
            ++onFrame;
            bool block = x + 4 < shot.width && y + 4 < shot.height;
            for (int j = 0; j < 5 && block; ++j)
                for (int i = 0; i < 5 && block; ++i)
                    block = enemyColoured(shot, x + i, y + j);
            filled = filled || block;
        }
    EXPECT_GT(onFrame, 60);
    EXPECT_TRUE(filled);
    EXPECT_GE(onRadar, 4);
}

} // namespace
