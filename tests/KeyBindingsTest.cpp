// Keys through the player's bindings: names, rebinding, inverted up and down, and the whole-game
// keys, played through the window's own keyboard callbacks.
#include "app/GameLauncher.h"
#include "app/SceneView.h"
#include "input/ActionInput.h"
#include "objects/PlayerShip.h"
#include "settings/Settings.h"
#include "support/GlContext.h"
#include "support/TestObjects.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(KeyTest, NamesInAnyCaseAndTheCodesTheWindowSends) {
    const struct {
        const char* name;
        Key key;
        const char* written; // the name the game writes back
    } cases[] = {
        {"q", Key::character('q'), "q"},
        {"Q", Key::character('q'), "q"},
        {"+", Key::character('+'), "+"},
        {"\\", Key::character('\\'), "\\"},
        {"space", Key::character(' '), "Space"},
        {"Return", Key::character(13), "Enter"},
        {"esc", Key::character(27), "Escape"},
        {"TAB", Key::character(9), "Tab"},
        {"Backspace", Key::character(8), "Backspace"},
        {"delete", Key::character(127), "Delete"},
        {"f1", Key::specialKey(GLUT_KEY_F1), "F1"},
        {"F12", Key::specialKey(GLUT_KEY_F12), "F12"},
        {"up", Key::specialKey(GLUT_KEY_UP), "Up"},
        {"pagedown", Key::specialKey(GLUT_KEY_PAGE_DOWN), "PageDown"},
        {"Insert", Key::specialKey(GLUT_KEY_INSERT), "Insert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.key.valid());
        EXPECT_TRUE(Key::named(c.name) == c.key);
        EXPECT_EQ(c.key.name(), c.written);
    }
    // Caps Lock or Shift: the same key. The browser and freeglut send Delete and Backspace as
    // special keys too.
    EXPECT_TRUE(Key::character('W') == Key::character('w'));
    EXPECT_TRUE(Key::specialKey(111) == Key::named("Delete"));
    EXPECT_TRUE(Key::specialKey(120) == Key::named("Backspace"));
    // No key: an empty or long name, F0 and F13, a character outside ASCII, modifiers (freeglut's
    // Shift, Ctrl, Alt), control characters and codes no key has.
    for (const char* name : {"", "qq", "F0", "F13", "F01", "Shift", "\xc3\xa9", " "})
        EXPECT_FALSE(Key::named(name).valid()) << "'" << name << "'";
    for (int code : {0, 13, 99, 109, 112, 114, 116, 119, 255, -1, 256})
        EXPECT_FALSE(Key::specialKey(code).valid()) << code;
    for (int c : {0, 1, 26, 128, 200, 255})
        EXPECT_FALSE(Key::character(static_cast<unsigned char>(c)).valid()) << c;
    // Each action's name leads back to it, in the order of the table.
    for (int i = 0; i < Actions::count; ++i)
        EXPECT_EQ(Actions::named(Actions::name(Actions::at(i))), Actions::at(i)) << i;
}

TEST(KeyBindingsTest, AKeyPressesOneActionAndBindingItTakesItFromTheOther) {
    KeyBindings b = KeyBindings::defaults();
    EXPECT_EQ(b.keyNames(Action::down), "Up, e");
    EXPECT_EQ(b.actionOf(Key::named("e")), Action::down);
    EXPECT_EQ(b.actionOf(Key::named("z")), Action::none);
    EXPECT_EQ(b.bind(Action::forwards, {Key::named("Up"), Key::named("Up"), Key()}),
              std::vector<Action>{});
    EXPECT_EQ(b.keyNames(Action::forwards), "Up");
    EXPECT_EQ(b.keyNames(Action::down), "e");
    EXPECT_EQ(b.actionOf(Key::named("q")), Action::none);
    EXPECT_EQ(b.bind(Action::fire, {Key::named("e")}), std::vector<Action>{Action::down});
    EXPECT_EQ(b.keyNames(Action::down), "none");
}

// A window with a player's ship, and the settings given back to the defaults afterwards.
class BoundKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        GlContext::ensure();
        SpaceObject::root = nullptr;
        view = new SceneView(400, 400, "Kestrion");
        GameLauncher::answerActions();
        view->sceneRoot = new ProbeObject(Vec4(0, 0, 0, 1), "head", nullptr, 0);
        view->player = new PlayerShip(Vec4(0, 0, 9, 1));
        view->sceneRoot->append(view->player);
    }
    void TearDown() override {
        Settings::active = Settings();
        clearObjectList();
        delete view;
    }
    std::vector<int> taken() {
        std::vector<int> set;
        for (int code = 0; code < GlutWindow::keyCount; ++code)
            if (view->takeKey(code))
                set.push_back(code);
        return set;
    }
    SceneView* view = nullptr;
};

TEST_F(BoundKeysTest, AReboundKeyReachesItsActionAndTheOldKeyDoesNothing) {
    Settings::active.bindings.bind(Action::fire, {Key::named("x")});
    Settings::active.bindings.bind(Action::forwards, {Key::named("Up")});
    Settings::active.bindings.bind(Action::pause, {Key::named("F5")});
    const struct {
        const char* what;
        bool special;
        int code;
        std::vector<int> slots;
    } presses[] = {
        {"x fires", false, 'x', {' '}},
        {"X with Caps Lock fires", false, 'X', {' '}},
        {"space no longer fires", false, ' ', {}},
        {"the up arrow thrusts forwards", true, GLUT_KEY_UP, {'q'}},
        {"q no longer thrusts", false, 'q', {}},
        {"e keeps its place beside the up arrow's old action", false, 'e', {GLUT_KEY_UP}},
        {"p no longer pauses", false, 'p', {}},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.what);
        if (p.special)
            specialCallback(p.code, 0, 0);
        else
            keyboardCallback(static_cast<unsigned char>(p.code), 0, 0);
        EXPECT_FALSE(view->paused);
        EXPECT_EQ(taken(), p.slots);
    }
    specialCallback(GLUT_KEY_F5, 0, 0);
    EXPECT_TRUE(view->paused) << "the pause key on F5";
    specialCallback(GLUT_KEY_F5, 0, 0);
    EXPECT_FALSE(view->paused);
}

// The up arrow, inverted, thrusts up: the ship and the view rise, as the down arrow's thrust did.
TEST_F(BoundKeysTest, InvertedUpAndDownTradeTheirSlotsAndTheShipRises) {
    Settings::active.invertUpDown = true;
    specialCallback(GLUT_KEY_UP, 0, 0);
    EXPECT_EQ(taken(), std::vector<int>{GLUT_KEY_DOWN});
    keyboardCallback('g', 0, 0);
    EXPECT_EQ(taken(), std::vector<int>{GLUT_KEY_UP});
    ActionInput::press(Action::down); // a pad's or a touch button's down
    EXPECT_EQ(taken(), std::vector<int>{GLUT_KEY_DOWN});
    specialCallback(GLUT_KEY_LEFT, 0, 0);
    EXPECT_EQ(taken(), std::vector<int>{GLUT_KEY_LEFT}) << "only up and down trade places";

    const float y = view->player->position.y;
    for (int frame = 0; frame < 30; ++frame) {
        specialCallback(GLUT_KEY_UP, 0, 0);
        view->simulate(1.0f / 60.0f);
    }
    EXPECT_GT(view->player->position.y, y);
}

// The page's dialog rebinds with the next key pressed: a modifier on the way is passed over,
// Escape gives up, and the key then acts as the action it was bound to.
TEST_F(BoundKeysTest, RebindingTakesTheNextKeyThatCanBeBound) {
    static std::vector<std::pair<Action, std::string>> told;
    told.clear();
    auto done = [](Action action, const Key& key) { told.push_back({action, key.name()}); };
    ActionInput::rebindNext(Action::fire, done);
    EXPECT_TRUE(ActionInput::rebinding());
    specialCallback(112, 0, 0); // freeglut's left Shift
    keyboardCallback('+', 0, 0);
    EXPECT_FALSE(ActionInput::rebinding());
    EXPECT_EQ(told, (std::vector<std::pair<Action, std::string>>{{Action::fire, "+"}}));
    EXPECT_EQ(taken(), std::vector<int>{}) << "the key pressed to bind acted too";
    EXPECT_EQ(Settings::active.bindings.keyNames(Action::volumeUp), "=");
    keyboardCallback('+', 0, 0);
    EXPECT_EQ(taken(), std::vector<int>{' '});

    ActionInput::rebindNext(Action::reverse, done);
    keyboardCallback(27, 0, 0);
    EXPECT_EQ(told.back(), (std::pair<Action, std::string>{Action::reverse, ""}));
    EXPECT_EQ(Settings::active.bindings.keyNames(Action::reverse), "w");
}

} // namespace
