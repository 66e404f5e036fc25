#include "input/Gamepads.h"
#include "app/GameLauncher.h"
#include "app/GlutWindow.h"
#include "input/KeyRepeat.h"
#include "settings/Settings.h"
#include "support/GlContext.h"

#include <GL/freeglut.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Every step of one held control, with the press it must or must not give.
TEST(KeyRepeatTest, PressesAtOnceThenAfterThePauseAtASteadyRate) {
    const struct {
        int ms;
        bool held;
        bool press;
    } steps[] = {
        {0, false, false},
        {10, true, true},
        {20, true, false},
        {669, true, false},
        {670, true, true},
        {700, true, false},
        {710, true, true},
        {749, true, false},
        {750, true, true},
        {760, false, false},
        {770, true, true},
        {800, true, false},
        // A stall of a second gives one press, not a burst, and the run goes on from there.
        {1440, true, true},
        {2500, true, true},
        {2510, true, false},
        {2540, true, true},
    };
    KeyRepeat repeat;
    for (const auto& s : steps)
        EXPECT_EQ(repeat.press(s.held, s.ms), s.press) << "at " << s.ms << " ms";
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

TEST_F(GamepadsTest, EachControlPressesItsKeyAndNothingElse) {
    const int axisMax = SDL_JOYSTICK_AXIS_MAX;
    const int axisMin = SDL_JOYSTICK_AXIS_MIN;
    const struct {
        const char* what;
        int button;
        int axis;
        int value;
        std::vector<int> keys;
    } cases[] = {
        {"A", SDL_CONTROLLER_BUTTON_A, -1, 0, {' '}},
        {"Y", SDL_CONTROLLER_BUTTON_Y, -1, 0, {'w'}},
        {"X", SDL_CONTROLLER_BUTTON_X, -1, 0, {'s'}},
        // 'p' is answered before the key table: it pauses the game (and resumes it below).
        {"Start", SDL_CONTROLLER_BUTTON_START, -1, 0, {}},
        {"B is not bound", SDL_CONTROLLER_BUTTON_B, -1, 0, {}},
        {"d-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, -1, 0, {GLUT_KEY_UP}},
        {"d-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, -1, 0, {GLUT_KEY_DOWN}},
        {"d-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, 0, {GLUT_KEY_LEFT}},
        {"d-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, -1, 0, {GLUT_KEY_RIGHT}},
        {"stick up", -1, SDL_CONTROLLER_AXIS_LEFTY, axisMin, {GLUT_KEY_UP}},
        {"stick down", -1, SDL_CONTROLLER_AXIS_LEFTY, axisMax, {GLUT_KEY_DOWN}},
        {"stick left", -1, SDL_CONTROLLER_AXIS_LEFTX, axisMin, {GLUT_KEY_LEFT}},
        {"stick right", -1, SDL_CONTROLLER_AXIS_LEFTX, axisMax, {GLUT_KEY_RIGHT}},
        {"stick just past the dead zone", -1, SDL_CONTROLLER_AXIS_LEFTX, 8300, {GLUT_KEY_RIGHT}},
        {"stick inside the dead zone", -1, SDL_CONTROLLER_AXIS_LEFTX, -8000, {}},
        {"stick inside the dead zone", -1, SDL_CONTROLLER_AXIS_LEFTY, 8000, {}},
        {"right stick is not bound", -1, SDL_CONTROLLER_AXIS_RIGHTY, axisMax, {}},
        {"right trigger", -1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, axisMax, {'q'}},
        {"left trigger", -1, SDL_CONTROLLER_AXIS_TRIGGERLEFT, axisMax, {'a'}},
        // A trigger's raw axis runs over the whole range: -20000 is a fifth of its travel.
        {"trigger touched lightly", -1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -20000, {}},
    };
    look();
    EXPECT_EQ(taken(), std::vector<int>{}) << "a pad at rest pressed keys";
    for (const auto& c : cases) {
        if (c.button >= 0)
            SDL_JoystickSetVirtualButton(stick, c.button, 1);
        else
            SDL_JoystickSetVirtualAxis(stick, c.axis, static_cast<Sint16>(c.value));
        look();
        EXPECT_EQ(taken(), c.keys) << c.what;
        EXPECT_EQ(window->paused, c.button == SDL_CONTROLLER_BUTTON_START) << c.what;
        if (window->paused)
            window->resume();
        if (c.button >= 0)
            SDL_JoystickSetVirtualButton(stick, c.button, 0);
        else
            SDL_JoystickSetVirtualAxis(stick, c.axis,
                                       c.axis >= SDL_CONTROLLER_AXIS_TRIGGERLEFT ? axisMin : 0);
        look();
        EXPECT_EQ(taken(), std::vector<int>{}) << c.what << " let go";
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
