#include "app/SceneView.h"
#include "core/Blow.h"
#include "objects/EnemyShip.h"
#include "objects/Photon.h"
#include "objects/Planet.h"
#include "objects/PlayerShip.h"
#include "replay/StateHash.h"
#include "scores/ScoreKeeper.h"
#include "support/SceneFixture.h"

#include <utility>
#include <vector>

namespace {

// Writes down every destruction the frame cycle tells of, as (ship type, blow).
struct Witness : FrameObserver {
    std::vector<std::pair<int, int>> destroyed;
    void shipDestroyed(int shipType, int blow) override { destroyed.emplace_back(shipType, blow); }
    void frameSimulated(const SpaceObject*, const PlayerShip*) override {}
};

class ScoreTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        view = new SceneView(400, 400, "Kestrion");
        view->sceneRoot = head;
        view->watch(&witness);
        view->watch(&keeper);
    }
    void TearDown() override {
        delete view;
        SceneFixture::TearDown();
    }
    // Frames of a 60 Hz display until done says so or a few seconds have gone.
    template <class Done> void playUntil(Done done) {
        for (int frame = 0; frame < 600 && !done(); ++frame)
            view->simulate(GlutWindow::seconds(frame % 3 == 0 ? 17 : 16));
    }
    PlayerShip* addPlayer(const Vec4& position) {
        view->player = add(new PlayerShip(position));
        return view->player;
    }

    SceneView* view = nullptr;
    Witness witness;
    ScoreKeeper keeper;
};

// The player shoots an enemy ship down: 100 points. One lost to the sun, and one to another
// enemy's photon, score nothing; each is told with what destroyed it.
TEST_F(ScoreTest, OnlyThePlayersPhotonsScore) {
    PlayerShip* player = addPlayer(Vec4(0, 0, 9, 1));
    player->velocity = Vec4(0, 0, -1, 1);
    add(new EnemyShip(Vec4(0, 0, 6, 1)));
    add(new Planet(Vec4(20, 0, 0, 1), 2.0f, "fire.bmp"));
    add(new EnemyShip(Vec4(20, 0, 0.5f, 1))); // inside the sun
    EnemyShip* shooter = add(new EnemyShip(Vec4(-20, 0, 0, 1)));
    add(new EnemyShip(Vec4(-20, 0, -3, 1))); // in the line of the shooter's photon
    add(new Photon(Vec4(-20, 0, -1.5f, 1), Vec4(0, 0, -1, 1), shooter));
    player->lives = 5;
    view->keys[' '] = 1; // fire once
    playUntil([&] { return ofType(ObjectType::EnemyShip).size() <= 1; });

    EXPECT_EQ(ofType(ObjectType::EnemyShip), std::vector<SpaceObject*>{shooter});
    EXPECT_EQ(keeper.score(), ScoreKeeper::pointsPerEnemy);
    EXPECT_EQ(keeper.shotDown(), 1);
    EXPECT_EQ(keeper.enemiesLeft(), ScoreKeeper::enemyCount - 3);
    std::vector<std::pair<int, int>> enemies;
    for (const auto& d : witness.destroyed)
        if (d.first == ObjectType::EnemyShip)
            enemies.push_back(d);
    ASSERT_EQ(enemies.size(), 3u);
    std::vector<int> blows;
    for (const auto& d : enemies)
        blows.push_back(d.second);
    std::sort(blows.begin(), blows.end());
    EXPECT_EQ(blows, (std::vector<int>{Blow::playerPhoton, Blow::enemyPhoton, Blow::planet}));
    EXPECT_FALSE(keeper.over());
}

// The player's ship is told destroyed once per life, by a planet or by a photon; a second blow
// in the same frame is no second destruction.
TEST_F(ScoreTest, ThePlayersDeathsAreToldWithTheirBlow) {
    PlayerShip* player = addPlayer(Vec4(0, 0, 0.5f, 1));
    add(new Planet(Vec4(0, 0, 0, 1), 1.0f, "earth.bmp"));
    view->simulate(GlutWindow::seconds(16));
    ASSERT_FALSE(player->alive);
    view->keys['s'] = 1;
    player->lives = 1;
    view->simulate(GlutWindow::seconds(16)); // revived at (0, 0, 9), out of the planet
    ASSERT_TRUE(player->alive);
    EnemyShip* shooter = add(new EnemyShip(Vec4(0, 8, 9, 1)));
    add(new Photon(Vec4(0, 0, 9.3f, 1), Vec4(0, 0, -0.5f, 1), shooter));
    playUntil([&] { return !player->alive; });
    const std::vector<std::pair<int, int>> expected = {{ObjectType::PlayerShip, Blow::planet},
                                                       {ObjectType::PlayerShip, Blow::enemyPhoton}};
    EXPECT_EQ(witness.destroyed, expected);
    EXPECT_TRUE(keeper.lost()) << "the last life is gone with enemies left";
    EXPECT_EQ(keeper.livesLeft(), 0);
}

// A kind of enemy ship the game does not have, reporting a type of its own: whatever asks
// whether an object is an enemy ship must not leave it out.
class Interceptor : public EnemyShip {
public:
    using EnemyShip::EnemyShip;
    int type() const override { return ObjectType::Photon + 1; }
};

TEST_F(ScoreTest, ASecondKindOfEnemyShipIsScoredHashedAndOwnedLikeTheFirst) {
    PlayerShip* player = addPlayer(Vec4(0, 0, 9, 1));
    player->velocity = Vec4(0, 0, -1, 1);
    Interceptor* interceptor = add(new Interceptor(Vec4(0, 0, 6, 1)));
    ASSERT_EQ(EnemyShip::of(interceptor), interceptor);
    const int kind = interceptor->type(); // asked again once the ship is gone

    // Hashed: what only an enemy ship has (its shot timer) reaches the state hash.
    const int* noKeys = nullptr;
    const std::uint64_t before = StateHash::of(head, player, noKeys, 0);
    interceptor->shotTimer += 0.5f;
    EXPECT_NE(StateHash::of(head, player, noKeys, 0), before) << "its own state is not hashed";

    // Owned: its photon in flight forgets it when it goes, as an enemy ship's photon does.
    Photon* shot = add(new Photon(Vec4(0, 30, 0, 1), Vec4(0, 1, 0, 1), interceptor));

    // Scored: shot down by the player, it counts as an enemy ship destroyed.
    view->keys[' '] = 1;
    playUntil([&] { return ofType(kind).empty(); });
    ASSERT_TRUE(ofType(kind).empty()) << "the player's photon did not reach it";
    EXPECT_EQ(keeper.score(), ScoreKeeper::pointsPerEnemy);
    EXPECT_EQ(keeper.shotDown(), 1);
    EXPECT_EQ(keeper.enemiesLeft(), ScoreKeeper::enemyCount - 1);
    ASSERT_EQ(witness.destroyed.size(), 1u);
    EXPECT_EQ(witness.destroyed[0],
              std::make_pair(int(ObjectType::EnemyShip), int(Blow::playerPhoton)));
    EXPECT_EQ(shot->owner, nullptr) << "its photon still names the deleted ship";
}

// The keeper alone, fed what the frame cycle tells: the win's bonus, the end that freezes the
// score and the time, and the order of the table.
TEST(ScoreKeeperTest, AWinCountsTheLivesLeftAndStopsTheClock) {
    SpaceObject::root = nullptr;
    PlayerShip player(Vec4(0, 0, 9, 1));
    player.lives = 3;
    ScoreKeeper keeper;
    for (int i = 0; i < ScoreKeeper::enemyCount; ++i) {
        keeper.frameStarting(GlutWindow::seconds(17));
        keeper.shipDestroyed(ObjectType::EnemyShip, i == 0 ? Blow::planet : Blow::playerPhoton);
        keeper.frameSimulated(nullptr, &player);
    }
    EXPECT_TRUE(keeper.won());
    EXPECT_EQ(keeper.shotDown(), 5);
    EXPECT_EQ(keeper.score(), 5 * 100 + 3 * 50);
    EXPECT_EQ(keeper.milliseconds(), 6u * 17u);
    // The player flies on: nothing more counts.
    keeper.frameStarting(GlutWindow::seconds(16));
    keeper.shipDestroyed(ObjectType::EnemyShip, Blow::playerPhoton);
    player.lives = 0;
    keeper.frameSimulated(nullptr, &player);
    EXPECT_EQ(keeper.score(), 650);
    EXPECT_EQ(keeper.milliseconds(), 6u * 17u);
    EXPECT_EQ(keeper.livesLeft(), 3);

    EXPECT_TRUE(ScoreKeeper::ranksAbove(200, 90000, 100, 1000));
    EXPECT_TRUE(ScoreKeeper::ranksAbove(200, 1000, 200, 1001)) << "ties go to the shorter time";
    EXPECT_FALSE(ScoreKeeper::ranksAbove(200, 1000, 200, 1000));
    SpaceObject::root = nullptr;
}

// The lives' bonus is earned by shooting: a round won while the enemies crashed on their own
// scores nothing, and a lost round never has a bonus. Each case is a game of enemy ships lost to
// the given blows, one a frame, then the player's last life gone when it is lost.
TEST(ScoreKeeperTest, TheLivesBonusNeedsAShipShotDown) {
    SpaceObject::root = nullptr;
    const int P = Blow::playerPhoton, X = Blow::planet, E = Blow::enemyPhoton;
    const struct {
        const char* name;
        std::vector<int> blows; // one enemy ship destroyed a frame
        int lives;              // left at the end
        bool won;
        int score;
    } cases[] = {
        {"won, all shot down", {P, P, P, P, P, P}, 4, true, 600 + 4 * 50},
        {"won, one shot down", {X, X, E, P, X, X}, 2, true, 100 + 2 * 50},
        {"won, none shot down", {X, X, E, X, E, X}, 5, true, 0},
        {"won, none shot down, last life", {X, X, X, X, X, X}, 1, true, 0},
        {"lost with kills", {P, P, X}, 0, false, 200},
        {"lost with none", {X}, 0, false, 0},
    };
    for (const auto& c : cases) {
        PlayerShip player(Vec4(0, 0, 9, 1));
        player.lives = c.won ? c.lives : 1;
        ScoreKeeper keeper;
        for (int blow : c.blows) {
            keeper.frameStarting(GlutWindow::seconds(16));
            keeper.shipDestroyed(ObjectType::EnemyShip, blow);
            keeper.frameSimulated(nullptr, &player);
        }
        if (!c.won) {
            player.kill(); // the last life
            keeper.frameStarting(GlutWindow::seconds(16));
            keeper.frameSimulated(nullptr, &player);
        }
        EXPECT_EQ(keeper.won(), c.won) << c.name;
        EXPECT_EQ(keeper.lost(), !c.won) << c.name;
        EXPECT_EQ(keeper.score(), c.score) << c.name;
        EXPECT_EQ(keeper.livesLeft(), c.lives) << c.name;
    }
    SpaceObject::root = nullptr;
}

} // namespace
