#include "input/Gamepads.h"
#include "app/GameLauncher.h"
#include "app/GlutWindow.h"
#include "input/KeyRepeat.h"
#include "settings/Actions.h"
#include "settings/Settings.h"
#include "support/GlContext.h"

#include <GL/freeglut.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The cases the page's pads and touch controls play too (controls.test.js): held controls press
// the same actions on the desktop and in the browser.
const nlohmann::json& heldControls() {
    static const nlohmann::json cases = [] {
        std::ifstream in(std::string(KESTRION_SOURCE_DIR) + "/tests/fixtures/held-controls.json");
        return nlohmann::json::parse(in);
    }();
    return cases;
}

// Every step of one held control, with the press it must or must not give.
TEST(KeyRepeatTest, PressesAtOnceThenAfterThePauseAtASteadyRate) {
    KeyRepeat repeat;
    for (const auto& step : heldControls()["repeat"]) {
        const int ms = step[0];
        EXPECT_EQ(repeat.press(step[1], ms), step[2].get<bool>()) << "at " << ms << " ms";
    }
}

// A pad made by SDL itself, with the standard layout, plugged into a real window's key table.
class GamepadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        GlContext::ensure();
        window = std::make_unique<GlutWindow>();
        GameLauncher::answerActions();
        ASSERT_TRUE(pads.open()) << SDL_GetError();
        plugIn();
        ASSERT_EQ(pads.padCount(), 1);
    }
    void TearDown() override {
        if (stick != nullptr)
            SDL_JoystickClose(stick);
        pads.close();
        window.reset();
    }

    void plugIn() {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        stick = SDL_JoystickOpen(device);
        ASSERT_NE(stick, nullptr) << SDL_GetError();
        look();
    }
    void unplug() {
        SDL_JoystickClose(stick);
        stick = nullptr;
        ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
        look();
    }

    // One look at the pads, a little later than the last.
    void look(int afterMs = Gamepads::pollInterval) {
        now += afterMs;
        pads.poll(now);
    }
    // The slots of the key table that are set, taking them.
    std::vector<int> taken() {
        std::vector<int> set;
        for (int code = 0; code < GlutWindow::keyCount; ++code)
            if (window->takeKey(code))
                set.push_back(code);
        return set;
    }

    std::unique_ptr<GlutWindow> window;
    Gamepads pads;
    SDL_Joystick* stick = nullptr;
    int device = -1;
    int now = 0; // milliseconds
};

TEST_F(GamepadsTest, EachControlPressesItsActionAndNothingElse) {
    // The standard layout's numbers as SDL names them.
    const std::map<int, SDL_GameControllerButton> buttons = {
        {0, SDL_CONTROLLER_BUTTON_A},          {1, SDL_CONTROLLER_BUTTON_B},
        {2, SDL_CONTROLLER_BUTTON_X},          {3, SDL_CONTROLLER_BUTTON_Y},
        {9, SDL_CONTROLLER_BUTTON_START},      {12, SDL_CONTROLLER_BUTTON_DPAD_UP},
        {13, SDL_CONTROLLER_BUTTON_DPAD_DOWN}, {14, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
        {15, SDL_CONTROLLER_BUTTON_DPAD_RIGHT}};
    const std::map<int, SDL_GameControllerAxis> triggers = {{6, SDL_CONTROLLER_AXIS_TRIGGERLEFT},
                                                            {7, SDL_CONTROLLER_AXIS_TRIGGERRIGHT}};
    const SDL_GameControllerAxis sticks[] = {SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY,
                                             SDL_CONTROLLER_AXIS_RIGHTX,
                                             SDL_CONTROLLER_AXIS_RIGHTY};
    const int axisMin = SDL_JOYSTICK_AXIS_MIN;
    // A virtual pad's trigger is a raw axis over the whole range, at rest at its minimum.
    const auto triggerAt = [&](double travel) {
        return static_cast<Sint16>(axisMin + travel * (SDL_JOYSTICK_AXIS_MAX - axisMin));
    };
    // Sets what the case holds (or lets it all go).
    const auto hold = [&](const nlohmann::json& held, bool down) {
        for (const auto& h : held) {
            const double value = h.value("value", 1.0);
            if (h.contains("axis")) {
                SDL_JoystickSetVirtualAxis(
                    stick, sticks[h["axis"].get<int>()],
                    static_cast<Sint16>(down ? value * SDL_JOYSTICK_AXIS_MAX : 0));
            } else if (triggers.count(h["button"])) {
                SDL_JoystickSetVirtualAxis(stick, triggers.at(h["button"]),
                                           down ? triggerAt(value) : axisMin);
            } else {
                SDL_JoystickSetVirtualButton(stick, buttons.at(h["button"]), down ? 1 : 0);
            }
        }
    };
    for (const auto& c : heldControls()["pads"]) {
        const std::string what = c["what"];
        // The key-table slots the actions set; an action on the whole game (pause) sets none.
        std::vector<int> slots;
        bool pauses = false;
        for (const std::string name : c["actions"]) {
            const int slot = Actions::slot(Actions::named(name));
            pauses = pauses || Actions::named(name) == Action::pause;
            if (slot >= 0)
                slots.push_back(slot);
        }
        std::sort(slots.begin(), slots.end());
        hold(c["hold"], true);
        look();
        EXPECT_EQ(taken(), slots) << what;
        EXPECT_EQ(window->paused, pauses) << what;
        if (window->paused)
            window->resume();
        hold(c["hold"], false);
        look();
        EXPECT_EQ(taken(), std::vector<int>{}) << what << " let go";
    }
}

TEST_F(GamepadsTest, AHeldButtonRepeatsAsAHeldKeyAndTwoControlsHoldAtOnce) {
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MIN);
    look();
    EXPECT_EQ(taken(), (std::vector<int>{' ', GLUT_KEY_LEFT}));
    int presses = 0;
    for (int ms = 0; ms < KeyRepeat::delay - 2 * Gamepads::pollInterval;
         ms += Gamepads::pollInterval) {
        look();
        presses += static_cast<int>(taken().size());
    }
    EXPECT_EQ(presses, 0) << "before the repeat delay";
    // One second on, by looks of the usual interval: the steady run of both controls.
    for (int ms = 0; ms < 1000; ms += Gamepads::pollInterval) {
        look();
        presses += static_cast<int>(taken().size());
    }
    EXPECT_GE(presses, 2 * 20);
    EXPECT_LE(presses, 2 * 26);
}

// A button pressed and let go between two looks still fires once.
TEST_F(GamepadsTest, APressShorterThanTheTimeBetweenLooksCounts) {
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_GameControllerUpdate();
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_GameControllerUpdate();
    look();
    EXPECT_EQ(taken(), std::vector<int>{' '});
    look();
    EXPECT_EQ(taken(), std::vector<int>{});
}

TEST_F(GamepadsTest, APadUnpluggedWhileHeldIsLetGoAndAnotherIsPickedUp) {
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    look();
    EXPECT_EQ(taken(), std::vector<int>{GLUT_KEY_DOWN});
    unplug();
    EXPECT_EQ(pads.padCount(), 0);
    for (int ms = 0; ms < 2 * KeyRepeat::delay; ms += Gamepads::pollInterval)
        look();
    EXPECT_EQ(taken(), std::vector<int>{}) << "an unplugged pad still presses";

    plugIn();
    EXPECT_EQ(pads.padCount(), 1);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    look();
    EXPECT_EQ(taken(), std::vector<int>{' '}) << "the new pad presses nothing";
}

// A pad presses actions, not keys: the player's bindings never move it. With fire on x, the up
// arrow's action on w and no pause key, A still fires, the d-pad still steers and Start still
// pauses; inverted up and down turn the d-pad round as they turn the arrows.
TEST_F(GamepadsTest, APadPressIsUnmovedByTheKeyBindings) {
    Settings::active.bindings.bind(Action::fire, {Key::named("x")});
    Settings::active.bindings.bind(Action::down, {Key::named("w")});
    Settings::active.bindings.bind(Action::pause, {});
    const auto tap = [this](int button) {
        SDL_JoystickSetVirtualButton(stick, button, 1);
        look();
        SDL_JoystickSetVirtualButton(stick, button, 0);
        look();
    };
    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(taken(), std::vector<int>{' '});
    tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(taken(), std::vector<int>{GLUT_KEY_UP});
    tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(window->paused);
    tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(window->paused);
    Settings::active.invertUpDown = true;
    tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(taken(), std::vector<int>{GLUT_KEY_DOWN});
    Settings::active = Settings();
}

// Once the game's window is gone (the game ended), a pad presses nothing and breaks nothing.
TEST_F(GamepadsTest, WithoutAWindowAPadPressesNothing) {
    window.reset();
    ASSERT_EQ(GlutWindow::instance, nullptr);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    look();
    window = std::make_unique<GlutWindow>();
    look();
    EXPECT_EQ(taken(), std::vector<int>{}) << "a press held back until a window came";
}

// A paused game waits without a clock for the pads it can wait on (their kernel devices); SDL's
// virtual pad has none, so while it is plugged in the wait looks at the pads on the clock, and its
// Start goes on with the game from there.
TEST_F(GamepadsTest, APausedGameWaitsOnTheClockOnlyForAPadItCannotWaitOnAndStartGoesOn) {
    EXPECT_EQ(pads.waitLimit(now), static_cast<int>(Gamepads::pollInterval));
    pads.start();
    EXPECT_NE(GlutWindow::waitWhilePaused, nullptr);
    window->pause();
    glutMainLoopEvent(); // the window's events so far, as GLUT's loop takes them before its idle
                         // call
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1);
    for (int waits = 0; window->paused && waits < 100; ++waits)
        pads.waitWhilePaused();
    EXPECT_FALSE(window->paused) << "Start did not go on with the game";

    unplug();
    EXPECT_EQ(pads.waitLimit(now), -1) << "no pad left to look at on the clock";
    pads.close();
    EXPECT_EQ(GlutWindow::waitWhilePaused, nullptr);
}

} // namespace
