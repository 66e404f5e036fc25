#include "objects/PlayerShip.h"
#include "support/GlContext.h"

#include <GL/glu.h>
#include <GL/glut.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const int windowSize = GlContext::windowSize;
const auto readFrame = GlContext::readFrame;
const auto clearFrame = GlContext::clearFrame;

// What the display should show: the given lines in white at the given places, drawn directly.
std::vector<unsigned char> expectedText(const std::vector<std::pair<float, std::string>>& lines,
                                        bool crosshair, bool paused = false) {
    GlContext::clearToOverlay();
    glColor3f(1, 1, 1);
    if (crosshair) {
        glBegin(GL_LINES);
        glVertex2f(0.45f, 0.5f);
        glVertex2f(0.55f, 0.5f);
        glVertex2f(0.5f, 0.45f);
        glVertex2f(0.5f, 0.55f);
        glEnd();
    }
    for (const auto& line : lines) {
        glRasterPos2f(crosshair ? 0.55f : 0.25f, line.first);
        for (char c : line.second)
            glutBitmapCharacter(GLUT_BITMAP_8_BY_13, c);
    }
    if (paused) {
        glRasterPos2f(0.45f, 0.7f);
        for (char c : std::string("Paused"))
            glutBitmapCharacter(GLUT_BITMAP_8_BY_13, c);
    }
    glEnable(GL_DEPTH_TEST);
    return readFrame();
}

std::vector<unsigned char> drawnByShip(PlayerShip& ship) {
    clearFrame();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(90, 1, 0.1, 100); // the scene's matrices, which the display must leave alone
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 9, 0, 0, 8, 0, 1, 0);
    glColor3f(1, 1, 1);
    GLfloat before[2][16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before[0]);
    glGetFloatv(GL_PROJECTION_MATRIX, before[1]);
    ship.beginDraw();
    ship.draw();
    ship.endDraw();
    GLfloat after[2][16];
    glGetFloatv(GL_MODELVIEW_MATRIX, after[0]);
    glGetFloatv(GL_PROJECTION_MATRIX, after[1]);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(before[0][i], after[0][i]);
        EXPECT_EQ(before[1][i], after[1][i]);
    }
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    return readFrame();
}

class HeadsUpDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        GlContext::ensure();
        SpaceObject::root = nullptr;
    }
    void TearDown() override { SpaceObject::root = nullptr; }
};

TEST_F(HeadsUpDisplayTest, AliveShowsCrosshairAndRoundedCoordinates) {
    const struct {
        Vec4 position;
        const char* text;
    } cases[] = {
        {Vec4(0, 0, 9, 1), "0, 0, 9"},
        {Vec4(-0.3f, 2.4f, -2.6f, 1), "-0, 2, -3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PlayerShip ship(c.position);
        const std::vector<unsigned char> shown = drawnByShip(ship);
        EXPECT_EQ(shown, expectedText({{0.55f, c.text}}, true));
        // Both strokes cross the centre: white pixels on the rows and columns next to it.
        auto white = [&shown](int x, int y) {
            const size_t i = (static_cast<size_t>(y) * windowSize + x) * 3;
            return shown[i] == 255 && shown[i + 1] == 255 && shown[i + 2] == 255;
        };
        EXPECT_TRUE(white(185, 199) || white(185, 200));
        EXPECT_TRUE(white(199, 215) || white(200, 215));
        EXPECT_FALSE(white(150, 150));
        SpaceObject::root = nullptr;
    }
}

// The death text is the same with or without lives, except that once the last life is gone the
// third line offers Enter, which then acts, in place of 's', which then does nothing.
TEST_F(HeadsUpDisplayTest, DeadShowsTheThreeLinesAndOffersEnterWithoutLives) {
    PlayerShip ship(Vec4(0, 0, 9, 1));
    ship.kill();
    EXPECT_EQ(drawnByShip(ship), expectedText({{0.6f, "You have been killed"},
                                               {0.55f, "You still have 4 lifes."},
                                               {0.5f, "Press 's' to continue!"}},
                                              false));
    for (int i = 0; i < 3; ++i) {
        ship.alive = 1;
        ship.kill();
    }
    EXPECT_EQ(drawnByShip(ship), expectedText({{0.6f, "You have been killed"},
                                               {0.55f, "You still have 1 lifes."},
                                               {0.5f, "Press 's' to continue!"}},
                                              false));
    ship.alive = 1;
    ship.kill();
    EXPECT_EQ(drawnByShip(ship), expectedText({{0.6f, "You have been killed"},
                                               {0.55f, "You still have 0 lifes."},
                                               {0.5f, "Press Enter for a new game"}},
                                              false));
}

// Paused, the display is the same with one line more over it, alive or dead.
TEST_F(HeadsUpDisplayTest, PausedAddsThePausedLine) {
    PlayerShip ship(Vec4(0, 0, 9, 1));
    ship.paused = true;
    EXPECT_EQ(drawnByShip(ship), expectedText({{0.55f, "0, 0, 9"}}, true, true));
    ship.kill();
    EXPECT_EQ(drawnByShip(ship), expectedText({{0.6f, "You have been killed"},
                                               {0.55f, "You still have 4 lifes."},
                                               {0.5f, "Press 's' to continue!"}},
                                              false, true));
    ship.paused = false;
    EXPECT_EQ(drawnByShip(ship), expectedText({{0.6f, "You have been killed"},
                                               {0.55f, "You still have 4 lifes."},
                                               {0.5f, "Press 's' to continue!"}},
                                              false));
}

// The death text used to be depth-tested and take the last colour drawn: behind a near sun it
// vanished, and after orange particles it was orange on orange. Now it is white on a dark backing
// over whatever lies near.
TEST_F(HeadsUpDisplayTest, TextReadsOverABrightNearSceneInItsOwnColour) {
    PlayerShip ship(Vec4(0, 0, 9, 1));
    ship.kill();
    clearFrame();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glColor3f(1.0f, 0.55f, 0.0f); // the sun's orange, left current as particles leave theirs
    glBegin(GL_QUADS);            // the whole window, as near as can be
    glVertex3f(-1, -1, -0.99f);
    glVertex3f(1, -1, -0.99f);
    glVertex3f(1, 1, -0.99f);
    glVertex3f(-1, 1, -0.99f);
    glEnd();
    ship.beginDraw();
    ship.draw();
    ship.endDraw();
    const std::vector<unsigned char> shown = readFrame();
    // The first line's band, 0.6 of the way up, from its left end at 0.25 across.
    int white = 0, dark = 0, orange = 0;
    const int row0 = static_cast<int>(0.6f * windowSize) - 2, row1 = row0 + 10;
    for (int y = row0; y <= row1; ++y)
        for (int x = windowSize / 4; x < windowSize / 4 + 8 * 20; ++x) {
            const unsigned char* p = &shown[(static_cast<size_t>(y) * windowSize + x) * 3];
            white += p[0] == 255 && p[1] == 255 && p[2] == 255;
            dark += p[0] < 128 && p[1] < 80 && p[2] < 40;
            orange += p[0] == 255 && p[1] > 130 && p[1] < 150 && p[2] == 0;
        }
    EXPECT_GT(white, 100) << "the letters in white";
    EXPECT_GT(dark, 500) << "a dark backing around them";
    EXPECT_EQ(orange, 0) << "no bare orange behind the letters";
}

TEST_F(HeadsUpDisplayTest, HugeCoordinatesAreCutAtTheLineBuffer) {
    PlayerShip ship(Vec4(3e38f, -3e38f, 3e38f, 1));
    char line[200];
    std::snprintf(line, sizeof line, "%1.0f, %1.0f, %1.0f", 3e38f, -3e38f, 3e38f);
    const std::string cut = std::string(line).substr(0, 79);
    EXPECT_GT(std::string(line).size(), 79u);
    EXPECT_EQ(drawnByShip(ship), expectedText({{0.55f, cut}}, true));
}

} // namespace
