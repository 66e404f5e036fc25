// LaunchedGameFixture: the whole game started in this process by its launcher on the tests' GL
// context, its frames run by the test one at a time.
#pragma once

#include "app/Game.h"
#include "app/GameLauncher.h"
#include "app/GlutWindow.h"
#include "hud/HudText.h"
#include "objects/PlayerShip.h"
#include "settings/Settings.h"
#include "support/SceneFixture.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <string>
#include <vector>

class LaunchedGameFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The game's star box must be the first object of the list, so the stand-in goes.
        delete head;
        head = nullptr;
        SpaceObject::root = nullptr;
        launcher.start();
        game = static_cast<Game*>(GlutWindow::instance);
    }
    void TearDown() override {
        GameLauncher::stop();
        SceneFixture::TearDown();
        // What a test set for its game is not the next test's.
        Settings::active = Settings();
    }

    // The window made the tests' size and the ship put close in front of the sun, looking at it:
    // it fills the view behind whatever is drawn over it.
    void faceTheSun() {
        game->reshape(GlContext::windowSize, GlContext::windowSize);
        game->player->position = Vec4(0, 0, 1.15f, 1);
        game->player->velocity = Vec4(0, 0, -0.001f, 1);
    }

    // The frame as the game draws it, at the tests' window size, with the scene's projection
    // again (reading a text's letters replaces it).
    std::vector<unsigned char> shown() {
        game->reshape(GlContext::windowSize, GlContext::windowSize);
        game->render();
        return readPixels(GlContext::windowSize);
    }

    // The pixels a line of the display's text would light: the same text drawn alone over black,
    // placed as the display places it (x is its left edge, centre or right edge by align).
    static std::vector<unsigned char> letters(float x, float y, const std::string& text,
                                              HudText::Align align = HudText::left) {
        GlContext::clearToOverlay();
        const float width = HudText::widthOf(text.c_str());
        glColor3f(1, 1, 1);
        glRasterPos2f(align == HudText::centre  ? x - width / 2
                      : align == HudText::right ? x - width
                                                : x,
                      y);
        glutBitmapString(HudText::font(), reinterpret_cast<const unsigned char*>(text.c_str()));
        glEnable(GL_DEPTH_TEST);
        return readPixels(GlContext::windowSize);
    }

    // A frame of the tests' window kept as a PPM in the build folder, for a person to look at.
    static void keepForLooking(const std::vector<unsigned char>& frame, const std::string& name) {
        std::FILE* f = std::fopen((std::string(KESTRION_DATA_DIR "/../") + name).c_str(), "wb");
        if (f == nullptr)
            return;
        const int size = GlContext::windowSize; // pixels
        std::fprintf(f, "P6 %d %d 255\n", size, size);
        for (int y = size - 1; y >= 0; --y)
            std::fwrite(pixel(frame, 0, y, size), 1, static_cast<size_t>(size) * 3, f);
        std::fclose(f);
    }

    GameLauncher launcher;
    Game* game = nullptr;
};
