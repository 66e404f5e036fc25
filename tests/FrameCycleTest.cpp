#include "app/GameLauncher.h"
#include "app/SceneView.h"
#include "objects/PlayerShip.h"
#include "settings/Settings.h"
#include "support/GlContext.h"
#include "support/TestObjects.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace {

class FrameCycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        GlContext::ensure();
        SpaceObject::root = nullptr;
        view = new SceneView(400, 400, "Kestrion");
    }
    void TearDown() override {
        clearObjectList();
        delete view;
    }
    ProbeObject* add(const std::string& name) {
        auto* o = new ProbeObject(Vec4(0, 0, 0, 1), name, &log);
        if (SpaceObject::root != o)
            SpaceObject::root->append(o);
        return o;
    }
    void addPlayer() {
        view->player = new PlayerShip(Vec4(0, 0, 9, 1));
        SpaceObject::root->append(view->player);
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (SpaceObject* o = SpaceObject::root; o != nullptr; o = o->next)
            out.push_back(o == view->player ? "player" : static_cast<ProbeObject*>(o)->name);
        return out;
    }
    SceneView* view = nullptr;
    std::vector<std::string> log;
};

TEST_F(FrameCycleTest, KeyTableSharesSlotsAndTakesOnce) {
    keyboardCallback('e', 0, 0);
    EXPECT_EQ(view->keys[GLUT_KEY_UP], 1);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(view->keys['e'], 1); // untaken flags survive any number of frames
    EXPECT_EQ(view->takeKey(GLUT_KEY_UP), 1);
    EXPECT_EQ(view->takeKey('e'), 0);

    const struct {
        int special;
        int character;
    } shared[] = {{GLUT_KEY_LEFT, 'd'}, {GLUT_KEY_RIGHT, 'f'}, {GLUT_KEY_DOWN, 'g'}};
    for (const auto& s : shared) {
        specialCallback(s.special, 0, 0);
        EXPECT_EQ(view->takeKey(s.character), 1);
    }
    // Codes outside the table are ignored rather than written past it.
    specialCallback(256, 0, 0);
    specialCallback(-1, 0, 0);
    EXPECT_EQ(std::count(view->keys, view->keys + GlutWindow::keyCount, 1), 0);

    passiveMotionCallback(12, 34);
    EXPECT_EQ(view->mouseMoved, 1);
    EXPECT_EQ(view->mouseX, 12);
    EXPECT_EQ(view->mouseY, 34);
}

// With the default bindings every character and special code is pressed (but those of the
// pause, help and sound keys, which act at once): only the flight keys' slots are set. Esc and
// F11 act on the window, never on the table; unbound keys, freeglut's modifiers (Num Lock to
// right Super, whose codes are the slots of 'm' to 'w') and codes no key has set nothing.
TEST_F(FrameCycleTest, OnlyTheFlightKeysReachTheKeyTable) {
    const std::vector<int> actingAtOnce = {'p', 'm', '-', '+', '=', 13};
    for (int code = 0; code < GlutWindow::keyCount; ++code)
        if (std::find(actingAtOnce.begin(), actingAtOnce.end(), std::tolower(code)) ==
            actingAtOnce.end())
            keyboardCallback(static_cast<unsigned char>(code), 0, 0);
    for (int code = 0; code < GlutWindow::keyCount; ++code)
        if (code != GLUT_KEY_F1)
            specialCallback(code, 0, 0);
    specialCallback(GLUT_KEY_F11, 0, 0); // the window back from full screen
    ASSERT_FALSE(view->paused);
    std::vector<int> set;
    for (int code = 0; code < GlutWindow::keyCount; ++code)
        if (view->takeKey(code))
            set.push_back(code);
    EXPECT_EQ(set, (std::vector<int>{' ', 'a', GLUT_KEY_LEFT, GLUT_KEY_UP, GLUT_KEY_RIGHT,
                                     GLUT_KEY_DOWN, 'q', 's', 'w'}));
}

// Caps Lock or a held Shift makes the keyboard's letters capitals: each lands in its lower-case
// letter's slot, which is what the controls read and a replay records, and acts as that letter.
TEST_F(FrameCycleTest, CapitalLettersActAsTheirLowerCaseLetters) {
    const struct {
        unsigned char typed;
        int slot;
    } letters[] = {{'Q', 'q'},           {'A', 'a'},           {'W', 'w'},
                   {'S', 's'},           {'E', GLUT_KEY_UP},   {'G', GLUT_KEY_DOWN},
                   {'D', GLUT_KEY_LEFT}, {'F', GLUT_KEY_RIGHT}};
    for (const auto& l : letters) {
        SCOPED_TRACE(l.typed);
        keyboardCallback(l.typed, 0, 0);
        EXPECT_EQ(view->keys[l.typed], 0);
        EXPECT_EQ(view->takeKey(l.slot), 1);
        EXPECT_EQ(std::count(view->keys, view->keys + GlutWindow::keyCount, 1), 0);
    }
    // The neighbours of 'A' and 'Z' are no letters: each is a key of its own, 32 codes from
    // another, and bound to fire it fires while that other does not.
    for (unsigned char other : {'@', '[', '`', '{'}) {
        Settings::active.bindings.bind(Action::fire, {Key::character(other)});
        keyboardCallback(other, 0, 0);
        keyboardCallback(static_cast<unsigned char>(other ^ 0x20), 0, 0);
        EXPECT_EQ(view->takeKey(' '), 1) << other;
        EXPECT_EQ(std::count(view->keys, view->keys + GlutWindow::keyCount, 1), 0) << other;
    }
    Settings::active = Settings();

    // The controls of one frame each of 'Q' and of 'q', from the same start: the same thrust.
    add("head");
    addPlayer();
    keyboardCallback('Q', 0, 0);
    view->player->control(view);
    const Vec4 shifted = view->player->thrust;
    view->player->thrust = Vec4();
    keyboardCallback('q', 0, 0);
    view->player->control(view);
    const Vec4 typed = view->player->thrust;
    EXPECT_LT(shifted.z, 0.0f) << "no thrust along the flight";
    EXPECT_EQ(shifted.x, typed.x);
    EXPECT_EQ(shifted.y, typed.y);
    EXPECT_EQ(shifted.z, typed.z);
}

TEST_F(FrameCycleTest, SweepRemovesEveryDeadObjectButHeadAndPlayer) {
    struct Case {
        const char* name;
        std::vector<std::string> dead;
        std::vector<std::string> kept;
    } cases[] = {
        {"adjacent dead", {"b", "c"}, {"head", "a", "player", "d"}},
        {"dead right behind the head", {"a"}, {"head", "b", "c", "player", "d"}},
        {"dead at the tail", {"d"}, {"head", "a", "b", "c", "player"}},
        {"all dead", {"head", "a", "b", "c", "player", "d"}, {"head", "player"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearObjectList();
        for (const char* n : {"head", "a", "b", "c"})
            add(n);
        addPlayer();
        add("d");
        for (SpaceObject* o = SpaceObject::root; o != nullptr; o = o->next) {
            const std::string n = o == view->player ? "player" : static_cast<ProbeObject*>(o)->name;
            if (std::find(c.dead.begin(), c.dead.end(), n) != c.dead.end())
                o->alive = 0;
        }
        log.clear();
        view->sweepDead();
        EXPECT_EQ(names(), c.kept);
        for (const std::string& n : c.dead) {
            if (n != "head" && n != "player") {
                EXPECT_NE(std::find(log.begin(), log.end(), "delete:" + n), log.end()) << n;
            }
        }
    }
}

// Kills itself in update and appends a new object in move, the way ships fire and photons die.
class Firer : public ProbeObject {
public:
    using ProbeObject::ProbeObject;
    void move(float dt) override {
        ProbeObject::move(dt);
        if (name == "firer")
            SpaceObject::root->append(new ProbeObject(Vec4(), "shot", log));
    }
    void update(float dt) override {
        ProbeObject::update(dt);
        kill();
    }
};

TEST_F(FrameCycleTest, OneFrameRunsEveryPassInOrderAndPlacesTheCamera) {
    add("head");
    auto* firer = new Firer(Vec4(0, 0, 0, 1), "firer", &log);
    SpaceObject::root->append(firer);
    addPlayer();
    view->sceneRoot = SpaceObject::root;

    view->idle(0.25f);
    const std::vector<std::string> expected = {
        "move:head",   "move:firer",   "move:shot",  "update:head", "update:firer",
        "update:shot", "delete:firer", "begin:head", "draw:head",   "end:head",
        "begin:shot",  "draw:shot",    "end:shot"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(names(), (std::vector<std::string>{"head", "player", "shot"}));

    // The player drifted 0.025 along -z and the camera looks from there along -z with +y up.
    EXPECT_FLOAT_EQ(view->player->position.z, 8.975f);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[0], 1.0f);
    EXPECT_FLOAT_EQ(m[5], 1.0f);
    EXPECT_FLOAT_EQ(m[10], 1.0f);
    EXPECT_FLOAT_EQ(m[14], -8.975f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FrameCycleTest, ZeroDtMovesNothingButStillRunsTheFrame) {
    add("head");
    addPlayer();
    view->sceneRoot = SpaceObject::root;
    view->player->acceleration = Vec4(1, 1, 1, 0);
    view->idle(0.0f);
    EXPECT_FLOAT_EQ(view->player->position.z, 9.0f);
    EXPECT_FLOAT_EQ(view->player->velocity.z, -0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"move:head", "update:head", "begin:head", "draw:head",
                                             "end:head"}));
}

TEST_F(FrameCycleTest, AStalledFrameStepsAQuarterOfASecond) {
    add("head");
    addPlayer();
    view->sceneRoot = SpaceObject::root;
    view->player->acceleration = Vec4(0, 0, 0, 1);
    for (float dt : {20.0f, 1e30f, INFINITY}) {
        view->player->position = Vec4(0, 0, 9, 1);
        view->player->velocity = Vec4(0, 0, -0.1f, 1);
        view->idle(dt);
        EXPECT_FLOAT_EQ(view->player->position.z, 8.975f) << dt;
    }
}

TEST_F(FrameCycleTest, IdleCallbackMeasuresDtFromTheClock) {
    struct Recorder : SceneView {
        Recorder() : SceneView(400, 400, "") {}
        float lastDt = -1.0f;
        void idle(float dt) override { lastDt = dt; }
    } recorder;
    recorder.lastTime = glutGet(GLUT_ELAPSED_TIME) - 250;
    idleCallback();
    EXPECT_GE(recorder.lastDt, 0.25f);
    EXPECT_LT(recorder.lastDt, 5.0f);
    EXPECT_EQ(GlutWindow::instance, &recorder);
}

} // namespace

namespace {

TEST_F(FrameCycleTest, ReshapeKeepsTheVerticalFieldOfViewAndTakesTheWindowsShape) {
    auto projection = [] {
        GLfloat m[16];
        glGetFloatv(GL_PROJECTION_MATRIX, m);
        return std::vector<GLfloat>(m, m + 16);
    };
    auto viewport = [] {
        GLint v[4];
        glGetIntegerv(GL_VIEWPORT, v);
        return std::vector<GLint>(v, v + 4);
    };
    // The square window: what the view's own set-up gives, as every square window always had.
    const std::vector<GLfloat> square = projection();
    reshapeCallback(400, 400);
    EXPECT_EQ(viewport(), (std::vector<GLint>{0, 0, 400, 400}));
    EXPECT_EQ(projection(), square);
    EXPECT_FLOAT_EQ(square[0], 1.0f); // 90 degrees: cot 45 = 1 across and up
    EXPECT_FLOAT_EQ(square[5], 1.0f);

    const struct {
        int width, height;
        float across; // the x scale: 1 / aspect ratio
    } cases[] = {{800, 400, 0.5f}, {300, 600, 2.0f}, {1280, 1024, 0.8f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        reshapeCallback(c.width, c.height);
        EXPECT_EQ(viewport(), (std::vector<GLint>{0, 0, c.width, c.height}));
        const std::vector<GLfloat> m = projection();
        EXPECT_FLOAT_EQ(m[0], c.across);
        EXPECT_FLOAT_EQ(m[5], 1.0f);
        for (int i : {10, 11, 14}) // depth: the same near and far planes
            EXPECT_FLOAT_EQ(m[i], square[i]);
    }
    // A minimised window has no area; the projection stays a proper one.
    reshapeCallback(0, 0);
    EXPECT_FLOAT_EQ(projection()[0], 1.0f);
    EXPECT_FLOAT_EQ(projection()[5], 1.0f);
}

} // namespace

namespace {

// A scene view that records the frame time of each frame it is given.
struct TimedView : SceneView {
    TimedView() : SceneView(400, 400, "") {}
    std::vector<float> dts;
    void idle(float dt) override {
        dts.push_back(dt);
        SceneView::idle(dt);
    }
};

TEST(PauseTest, PKeyStopsFramesDropsKeysAndResumesWithANormalFrameTime) {
    GlContext::ensure();
    GameLauncher::answerActions();
    SpaceObject::root = nullptr;
    std::vector<std::string> log;
    TimedView view;
    view.sceneRoot = new ProbeObject(Vec4(0, 0, 0, 1), "head", &log);
    view.player = new PlayerShip(Vec4(0, 0, 9, 1));
    view.sceneRoot->append(view.player);
    idleCallback();
    ASSERT_EQ(view.dts.size(), 1u);

    keyboardCallback('q', 0, 0); // pressed just before the pause: dropped with the others
    keyboardCallback('p', 0, 0);
    EXPECT_TRUE(view.paused);
    EXPECT_TRUE(view.player->paused) << "the display says so";
    log.clear();
    const Vec4 where = view.player->position;
    // The window system would not call it while paused; even when called, nothing is simulated.
    for (int i = 0; i < 3; ++i)
        idleCallback();
    EXPECT_EQ(view.dts.size(), 1u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "move:head"), 0);
    EXPECT_EQ(view.player->position.z, where.z);

    keyboardCallback(' ', 0, 0);
    keyboardCallback(13, 0, 0);
    specialCallback(GLUT_KEY_UP, 0, 0);
    EXPECT_EQ(view.keys[' '], 0);
    EXPECT_EQ(view.keys[GLUT_KEY_UP], 0);
    EXPECT_EQ(view.keys['q'], 1) << "pressed before the pause";

    // A pause of a minute, as the clock sees it.
    view.lastTime -= 60000;
    keyboardCallback('p', 0, 0);
    EXPECT_FALSE(view.paused);
    EXPECT_FALSE(view.player->paused);
    EXPECT_EQ(std::count(view.keys, view.keys + GlutWindow::keyCount, 1), 0);
    idleCallback();
    ASSERT_EQ(view.dts.size(), 2u);
    EXPECT_LT(view.dts.back(), 1.0f) << "the pause came back as one long frame";
    EXPECT_EQ(std::count(log.begin(), log.end(), "move:head"), 1);
    // 'p' and Enter never reach the key table.
    EXPECT_EQ(view.keys['p'], 0);
    EXPECT_EQ(view.keys[13], 0);

    // 'P', typed with Caps Lock or Shift, pauses and goes on as 'p' does.
    keyboardCallback('P', 0, 0);
    EXPECT_TRUE(view.paused);
    keyboardCallback('P', 0, 0);
    EXPECT_FALSE(view.paused);
    EXPECT_EQ(view.keys['P'], 0);

    // Pausing twice, or resuming a running game, changes nothing.
    GameLauncher::resume();
    EXPECT_FALSE(view.paused);
    GameLauncher::pause();
    GameLauncher::pause();
    EXPECT_TRUE(view.paused);
    keyboardCallback('p', 0, 0);
    EXPECT_FALSE(view.paused);
    clearObjectList();
}

} // namespace

namespace {

// A thrust key held for 5 s at the keyboard's 25 repeats a second, through the whole frame cycle
// at a steady frame time (whole milliseconds, as the clock counts): the speed it gives. A press
// used to push for one frame, so the same hand flew a slower ship the faster the display.
float speedAfterHolding(int frameMilliseconds) {
    GlContext::ensure();
    SpaceObject::root = nullptr;
    SceneView view(400, 400, "Kestrion");
    view.sceneRoot = new ProbeObject(Vec4(0, 0, 0, 1), "head", nullptr, 0);
    view.player = new PlayerShip(Vec4(0, 0, 9, 1));
    view.sceneRoot->append(view.player);
    const int repeatMs = 40, holdMs = 5000; // milliseconds
    int nextPress = 0;
    for (int now = 0; now < holdMs + 100; now += frameMilliseconds) {
        if (now >= nextPress && nextPress < holdMs) {
            view.keys['q'] = 1;
            nextPress += repeatMs;
        }
        view.simulate(GlutWindow::seconds(frameMilliseconds));
    }
    const float speed = view.player->velocity.length();
    clearObjectList();
    return speed;
}

TEST(FrameRateTest, AHeldThrustKeyGivesTheSameSpeedAtAnyFrameRate) {
    const float startSpeed = 0.1f;                       // world units per second
    const float pressPush = 0.0001f / 0.001f / 60.0f;    // thrust over mass, for 1/60 s
    const float expected = startSpeed + 125 * pressPush; // 125 presses in 5 s
    for (int frameMs : {33, 17, 7, 2}) {
        SCOPED_TRACE(std::to_string(frameMs) + " ms frames");
        EXPECT_NEAR(speedAfterHolding(frameMs), expected, 1e-4f);
    }
}

} // namespace
