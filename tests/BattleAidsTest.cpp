#include "hud/BattleAids.h"
#include "app/SceneView.h"
#include "hud/AidPlan.h"
#include "hud/HudLayout.h"
#include "hud/HudText.h"
#include "hud/RadarScope.h"
#include "hud/ShotLead.h"
#include "objects/EnemyShip.h"
#include "objects/Photon.h"
#include "objects/PlayerShip.h"
#include "settings/Settings.h"
#include "support/SceneFixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

const int size = 400; // pixels, the game's window

Settings::DisplayAids allAids() {
    return Settings::DisplayAids();
}

// A scene of real objects seen from a player's ship at the origin flying along -z with +y up, in
// the game's window; the aids planned for it.
class BattleAidsTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        HudText::fitTo(size, size);
        player = add(new PlayerShip(Vec4(0, 0, 0, 1)));
        player->velocity = Vec4(0, 0, -1, 1);
        Settings::active.display = allAids();
        view = new SceneView(size, size, "Kestrion");
        view->sceneRoot = head;
        view->player = player;
    }
    void TearDown() override {
        Settings::active.display = allAids();
        SceneFixture::TearDown();
        delete view;
    }

    EnemyShip* enemy(const Vec4& at, const Vec4& velocity = Vec4(0, 0, 0, 1)) {
        EnemyShip* ship = add(new EnemyShip(at));
        ship->velocity = velocity;
        return ship;
    }
    Photon* photon(const Vec4& at, const Vec4& heading, SpaceObject* owner) {
        return add(new Photon(at, heading, owner));
    }
    // Takes an object out of the list and deletes it, as the frame cycle's sweep does.
    void remove(SpaceObject* object) {
        object->alive = 0;
        view->sweepDead();
    }
    AidPlan plan(const Settings::DisplayAids& aids = allAids()) {
        AidPlan p;
        p.make(SpaceObject::root, player, aids, size, size);
        return p;
    }

    PlayerShip* player = nullptr;
    SceneView* view = nullptr;
};

// Where an enemy ship is: in the picture a marker on it; out of it an arrow on the edge frame,
// pointing the shortest way round, with its distance; and always a blip on the radar, ahead up the
// disc and behind down it, its height a stalk.
TEST_F(BattleAidsTest, EachEnemyGetsAMarkerInViewOrAnArrowPointingTheShortestWayRound) {
    const HudLayout::Box edges = HudLayout::edges(), radar = HudLayout::radar();
    const float near = 0.02f; // display units: as good as on the line
    const struct {
        const char* where;
        Vec4 at;
        bool inView;
        float dx, dy; // the arrow's direction, pixels
        int distance; // world units
        int ahead;    // on the radar: 1 up the disc from the ship's place, -1 down it
        int above;    // 1 its stalk goes up, -1 down, 0 none
    } cases[] = {
        {"ahead", Vec4(0.5f, -0.3f, -5, 1), true, 0, 0, 5, 1, -1},
        {"behind to the right", Vec4(3, 0, 4, 1), false, 1, 0, 5, -1, 0},
        {"straight behind", Vec4(0, 0, 7, 1), false, 0, -1, 7, -1, 0},
        {"above", Vec4(0, 6, 0, 1), false, 0, 1, 6, 0, 1},
        {"below and behind", Vec4(0, -3, 4, 1), false, 0, -1, 5, -1, -1},
        {"at the left side", Vec4(-8, 0, 0, 1), false, -1, 0, 8, 0, 0},
        {"ahead but wide of the view", Vec4(10, 0, -1, 1), false, 1, 0, 10, 1, 0},
        {"behind up to the left", Vec4(-3, 3, 9, 1), false, -0.7071f, 0.7071f, 10, -1, 1},
        {"very far behind", Vec4(-1000, 0, 10, 1), false, -1, 0, 1000, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        EnemyShip* ship = enemy(c.at);
        const AidPlan p = plan();
        ASSERT_EQ(p.markers.size(), c.inView ? 1u : 0u);
        ASSERT_EQ(p.pointers.size(), c.inView ? 0u : 1u);
        if (c.inView) {
            // The camera's own projection: right of and below the centre by the place's share of
            // the depth, and brackets that stay clear of the crosshair's arms' reach.
            EXPECT_NEAR(p.markers[0].x, 0.5f + 0.5f * 0.5f / 5.0f, 1e-4f);
            EXPECT_NEAR(p.markers[0].y, 0.5f - 0.5f * 0.3f / 5.0f, 1e-4f);
        } else {
            const AidPlan::Pointer& a = p.pointers[0];
            EXPECT_NEAR(a.dx, c.dx, 1e-3f);
            EXPECT_NEAR(a.dy, c.dy, 1e-3f);
            EXPECT_EQ(a.distance, c.distance);
            // On the frame: at the edge it points through, or over the radar straight down.
            const bool onFrame =
                std::fabs(a.x - edges.left) < near || std::fabs(a.x - edges.right) < near ||
                std::fabs(a.y - edges.top) < near || std::fabs(a.y - edges.bottom) < near ||
                (a.y > radar.top && a.y - radar.top < near);
            EXPECT_TRUE(onFrame) << a.x << ", " << a.y;
            if (c.dx == 0 && c.dy == -1) {
                EXPECT_NEAR(a.x, 0.5f, 1e-4f);
                EXPECT_GT(a.y, radar.top); // its tip stops over the radar, not on it
            }
            if (c.dx == 1 && c.dy == 0) {
                EXPECT_NEAR(a.x, edges.right, 1e-4f);
            }
            if (c.dx == -1 && c.dy == 0) {
                EXPECT_NEAR(a.x, edges.left, 1e-4f);
            }
            if (c.dx == 0 && c.dy == 1) {
                EXPECT_NEAR(a.y, edges.top, 1e-4f);
            }
        }
        // Markers and arrows are one aid; the radar shows the ship all the same.
        const AidPlan radarOnly = plan({false, true, false, false});
        EXPECT_TRUE(radarOnly.markers.empty() && radarOnly.pointers.empty());
        ASSERT_EQ(radarOnly.blips.size(), 1u);
        const RadarScope scope(radar);
        const RadarScope::Spot& s = radarOnly.blips[0].spot;
        EXPECT_EQ(radarOnly.blips[0].kind, AidPlan::enemy);
        EXPECT_EQ((s.footY > scope.centreY + 1e-4f) - (s.footY < scope.centreY - 1e-4f), c.ahead);
        EXPECT_EQ((s.y > s.footY + 1e-4f) - (s.y < s.footY - 1e-4f), c.above);
        EXPECT_GE(s.x, radar.left);
        EXPECT_LE(s.x, radar.right);
        EXPECT_GE(s.y, radar.bottom);
        EXPECT_LE(s.y, radar.top);
        remove(ship);
    }
}

// Where to aim: a photon fired at the lead mark meets the ship it is for, played through the frame
// cycle; one fired at the ship itself, where the mark is not, misses it.
TEST_F(BattleAidsTest, APhotonFiredAtTheLeadMarkHitsTheShipItIsFor) {
    const Vec4 start(-1.5f, 0.2f, -3, 1), crossing(1, 0, 0, 1); // world units; per second
    for (const bool atTheMark : {true, false}) {
        SCOPED_TRACE(atTheMark ? "at the mark" : "at the ship");
        player->position = Vec4(0, 0, 0, 1);
        player->velocity = Vec4(0, 0, -1, 1);
        player->alive = 1;
        EnemyShip* ship = enemy(start, crossing);
        enemy(Vec4(4, 0, 3, 1)); // behind, out of the aiming cone
        const AidPlan p = plan();
        ASSERT_TRUE(p.lead);
        ASSERT_EQ(p.leadTarget, ship);
        EXPECT_FALSE(p.tooSlow);
        // The mark leads the ship along its course: to the right of it on the display.
        ASSERT_TRUE(p.leadTargetShown);
        EXPECT_GT(p.leadX, p.targetX + 0.01f);
        EXPECT_NEAR(p.leadY, p.targetY, 0.005f);

        // The ship turned to face the mark (the display's point, back into the world at the
        // meeting's depth), at the same speed.
        float seconds;
        Vec4 meeting;
        ASSERT_TRUE(ShotLead::meet(player->position, player->velocity, ship->position,
                                   ship->velocity, &seconds, &meeting));
        const float depth = -meeting.z;
        const Vec4 aim =
            atTheMark ? Vec4((p.leadX - 0.5f) * 2 * depth, (p.leadY - 0.5f) * 2 * depth, -depth, 1)
                      : ship->position;
        Vec4 heading = aim;
        heading.normalize();
        player->velocity = Vec4(heading.x, heading.y, heading.z, 1);
        view->keys[' '] = 1;
        const float dt = 1.0f / 60.0f; // seconds
        bool hit = false;
        for (int frame = 0; frame < 240 && !hit; ++frame) {
            view->simulate(dt);
            hit = ofType(ObjectType::EnemyShip).size() < 2;
        }
        EXPECT_EQ(hit, atTheMark);
        while (!ofType(ObjectType::EnemyShip).empty())
            remove(ofType(ObjectType::EnemyShip).front());
        for (SpaceObject* o : ofType(ObjectType::Photon))
            remove(o);
        for (SpaceObject* o : ofType(ObjectType::Explosion))
            remove(o);
    }
}

// No mark where no photon reaches in its life, and the word where none can reach any ship: a ship
// at rest, or one so slow that every enemy outruns its shots.
TEST_F(BattleAidsTest, TheLeadMarkOnlyWhereAShotCanReachAndTooSlowWhereNoneCan) {
    EnemyShip* ship = enemy(Vec4(0, 0, -4, 1), Vec4(0, 0, -1, 1)); // ahead, flying away
    player->velocity = Vec4(0, 0, -0.3f, 1); // its shots fly at 0.9, slower than the ship
    AidPlan p = plan();
    EXPECT_FALSE(p.lead);
    EXPECT_TRUE(p.tooSlow);
    EXPECT_FALSE(plan({true, true, false, true}).tooSlow); // the lead aid off: no word either

    player->velocity = Vec4(0, 0, -1, 1); // shots at 3 catch it after 1.5 s
    p = plan();
    EXPECT_TRUE(p.lead);
    EXPECT_FALSE(p.tooSlow);
    EXPECT_NEAR(p.leadX, 0.5f, 1e-4f);

    // Out of reach in the photon's life: 3 t + 1 = 30 + t, so t = 14.5 s.
    ship->position = Vec4(0, 0, -30, 1);
    p = plan();
    EXPECT_FALSE(p.lead);
    EXPECT_TRUE(p.tooSlow);
    // Another ship in reach, farther from the crosshair: the aim stays on the nearest, unmarked.
    EnemyShip* other = enemy(Vec4(1.5f, 0, -4, 1), Vec4(0, 0, 1, 1));
    p = plan();
    EXPECT_EQ(p.leadTarget, ship);
    EXPECT_FALSE(p.lead);
    EXPECT_FALSE(p.tooSlow);
    remove(other);

    ship->position = Vec4(0, 0, -4, 1);
    player->velocity = Vec4(0, 0, 0, 1); // at rest: the picture has no direction either
    p = plan();
    EXPECT_FALSE(p.lead);
    EXPECT_TRUE(p.tooSlow);
    EXPECT_TRUE(p.markers.empty() && p.pointers.empty());
    EXPECT_EQ(p.blips.size(), 1u); // the radar still shows the ship

    // With no enemy left there is nothing to be too slow for.
    remove(ship);
    EXPECT_FALSE(plan().tooSlow);
}

// What is coming: an enemy photon on course for the ship shows at the edge it comes from; one that
// passes wide, one already going away, one too far off to arrive soon and the player's own show no
// warning.
TEST_F(BattleAidsTest, AWarningForAnEnemyPhotonOnCourseAndNoneForOneThatMisses) {
    EnemyShip* shooter = enemy(Vec4(20, 0, 0, 1)); // off to the right, far
    const struct {
        const char* what;
        Vec4 at, heading; // the photon flies at three times its heading
        SpaceObject* owner;
        bool warned;
        float dx, dy; // the edge it comes from, pixels
    } cases[] = {
        // The ship flies along -z at 1; these close in at 3 across it and meet it in 1 s.
        {"from the right, on course", Vec4(3, 0, -1, 1), Vec4(-1, 0, 0, 1), shooter, true, 1, 0},
        {"from above and behind", Vec4(0, 3, 2, 1), Vec4(0, -1, -1, 1), shooter, true, 0, 1},
        {"its ship gone", Vec4(-3, 0, -1, 1), Vec4(1, 0, 0, 1), nullptr, true, -1, 0},
        {"passing 2 units wide", Vec4(3, 2, -1, 1), Vec4(-1, 0, 0, 1), shooter, false, 0, 0},
        {"going away", Vec4(3, 0, -1, 1), Vec4(1, 0, 0, 1), shooter, false, 0, 0},
        {"on course, 9 s away", Vec4(27, 0, -9, 1), Vec4(-1, 0, 0, 1), shooter, false, 0, 0},
        {"the player's own", Vec4(3, 0, -1, 1), Vec4(-1, 0, 0, 1), player, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Photon* shot = photon(c.at, c.heading, c.owner);
        const AidPlan p = plan();
        ASSERT_EQ(p.warnings.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            const AidPlan::Warning& w = p.warnings[0];
            EXPECT_NEAR(w.dx, c.dx, 1e-3f);
            EXPECT_NEAR(w.dy, c.dy, 1e-3f);
            EXPECT_TRUE(plan({true, true, true, false}).warnings.empty()); // the aid off
            // On the radar too, as a danger.
            bool onRadar = false;
            for (const AidPlan::Blip& b : p.blips)
                onRadar = onRadar || b.kind == AidPlan::warnedPhoton;
            EXPECT_TRUE(onRadar);
        }
        remove(shot);
    }
}

// The aids are drawn only while the ship lives, each only when chosen; all off, the picture is the
// one without them, pixel for pixel. On, they show in colours of their own, mark the ship where the
// camera draws it, and leave the crosshair whole.
TEST_F(BattleAidsTest, TogglesAndPixels) {
    // Ahead by the crosshair and closing in: its lead mark over the crosshair's arms.
    EnemyShip* ship = enemy(Vec4(0.03f, 0.02f, -3, 1), Vec4(0, 0, 1, 1));
    enemy(Vec4(0, 0, 6, 1));                            // straight behind
    photon(Vec4(3, 0, -1, 1), Vec4(-1, 0, 0, 1), ship); // on course for the ship

    auto frame = [&] {
        view->render();
        return readPixels(size);
    };
    const std::vector<unsigned char> bare = frame();
    BattleAids aids;
    view->showOverlay(&aids);
    Settings::active.display = {false, false, false, false};
    EXPECT_EQ(frame(), bare);

    auto count = [](const std::vector<unsigned char>& rgb, const float colour[3]) {
        int n = 0;
        for (size_t i = 0; i < rgb.size(); i += 3)
            n += std::abs(rgb[i] - colour[0] * 255) < 12 &&
                 std::abs(rgb[i + 1] - colour[1] * 255) < 12 &&
                 std::abs(rgb[i + 2] - colour[2] * 255) < 12;
        return n;
    };
    const struct {
        const char* which;
        Settings::DisplayAids aids;
        const float* colour; // seen only with this aid on
    } each[] = {
        {"markers", {true, false, false, false}, BattleAids::enemyColour},
        {"radar", {false, true, false, false}, BattleAids::radarColour},
        {"lead", {false, false, true, false}, BattleAids::leadColour},
        {"warnings", {false, false, false, true}, BattleAids::warningColour},
    };
    for (const auto& e : each) {
        SCOPED_TRACE(e.which);
        Settings::active.display = e.aids;
        const std::vector<unsigned char> shown = frame();
        EXPECT_GT(count(shown, e.colour), 20);
        EXPECT_LT(count(bare, e.colour), 5);
        // The radar shows the ships and the photon in their colours too.
        for (const auto& other : each)
            if (other.colour != e.colour && e.colour != BattleAids::radarColour) {
                EXPECT_LT(count(shown, other.colour), 5) << other.which;
            }
    }

    Settings::active.display = allAids();
    const std::vector<unsigned char> all = frame();
    // The crosshair whole: every white pixel of it in the bare frame is still white.
    const HudLayout::Box c = HudLayout::crosshair();
    int crosshair = 0, kept = 0;
    for (int y = static_cast<int>(c.bottom * size) - 2; y <= static_cast<int>(c.top * size) + 2;
         ++y)
        for (int x = static_cast<int>(c.left * size) - 2; x <= static_cast<int>(c.right * size) + 2;
             ++x) {
            const unsigned char* b = pixel(bare, x, y, size);
            if (b[0] < 250 || b[1] < 250 || b[2] < 250)
                continue;
            ++crosshair;
            const unsigned char* a = pixel(all, x, y, size);
            kept += a[0] >= 250 && a[1] >= 250 && a[2] >= 250;
        }
    EXPECT_GT(crosshair, 30);
    EXPECT_EQ(kept, crosshair);

    // The marker sits on the ship as the camera draws it: its centre among the ship's pixels'
    // bounds (the bare frame has only the ship, its photon and the crosshair on black).
    const AidPlan& p = aids.lastPlan();
    ASSERT_EQ(p.markers.size(), 1u);
    ASSERT_TRUE(p.lead);
    Box shipBox;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const unsigned char* b = pixel(bare, x, y, size);
            const bool crosshairPixel = b[0] > 250 && b[1] > 250 && b[2] > 250;
            if (crosshairPixel || (b[0] < 20 && b[1] < 20 && b[2] < 20) || x > 300)
                continue;
            shipBox.left = std::min(shipBox.left, x);
            shipBox.right = std::max(shipBox.right, x);
            shipBox.bottom = std::min(shipBox.bottom, y);
            shipBox.top = std::max(shipBox.top, y);
        }
    EXPECT_GE(p.markers[0].x * size, shipBox.left);
    EXPECT_LE(p.markers[0].x * size, shipBox.right + 1);
    EXPECT_GE(p.markers[0].y * size, shipBox.bottom);
    EXPECT_LE(p.markers[0].y * size, shipBox.top + 1);

    // A dead ship's frozen view has none of them.
    player->alive = 0;
    const std::vector<unsigned char> dead = frame();
    for (const auto& e : each)
        EXPECT_LT(count(dead, e.colour), 5) << e.which;
    view->hideOverlay(&aids);
}

} // namespace
