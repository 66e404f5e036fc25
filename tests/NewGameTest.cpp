/*
 * Plays a launched game to its last death through the keyboard callback and hand-driven frames,
 * then checks that Enter starts it afresh. Snapshots of the object list from before and after are
 * compared, along with live counts of objects and textures, so a wrong start and a leak both show
 * up. The second test sends the same key while the game is paused.
 */
#include "app/Game.h"
#include "app/GameLauncher.h"
#include "assets/Texture.h"
#include "objects/PlayerShip.h"
#include "support/LaunchedGameFixture.h"

#include <GL/glut.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What a scene is made of: each object's kind, place, motion and size, in list order.
struct ObjectState {
    int type;
    float position[4], velocity[4];
    float radius;
    int alive;
    // Floats are compared exactly: a restarted scene has to repeat the start value for value, not
    // nearly.
    bool operator==(const ObjectState& o) const {
        return type == o.type && radius == o.radius && alive == o.alive &&
               std::equal(position, position + 4, o.position) &&
               std::equal(velocity, velocity + 4, o.velocity);
    }
};

class NewGameTest : public LaunchedGameFixture {
protected:
    std::vector<ObjectState> scene() const {
        std::vector<ObjectState> out;
        for (SpaceObject* o : objects()) {
            const Vec4& p = o->position;
            const Vec4& v = o->velocity;
            out.push_back(
                {o->type(), {p.x, p.y, p.z, p.w}, {v.x, v.y, v.z, v.w}, o->radius, o->alive});
        }
        return out;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            game->idle(1.0f / 60.0f);
    }
};

TEST_F(NewGameTest, EnterAfterTheLastLifeMakesTheStartAgainAndFreesTheOldObjects) {
    const std::vector<ObjectState> start = scene();
    // Both counts are taken before the shot is fired, so whatever it adds has to be gone again
    // after the restart.
    const int startTextures = Texture::liveCount;
    const int startObjects = SpaceObject::liveCount;
    ASSERT_EQ(start.size(), 14u);

    keyboardCallback(' ', 0, 0);
    frames(30);
    ASSERT_GT(scene().size(), start.size()) << "the shot is in the scene";

    for (int death = 1; death <= 5; ++death) {
        SCOPED_TRACE(death);
        PlayerShip* ship = game->player;
        ship->kill();
        frames(1);
        // The fifth death takes the last life, so the checks on going on with 's' cover deaths 1
        // to 4.
        if (death == 5)
            break;
        const std::vector<ObjectState> before = scene();
        keyboardCallback(13, 0, 0);
        EXPECT_EQ(scene(), before) << "Enter acted with a life left";
        keyboardCallback('s', 0, 0);
        frames(1);
        EXPECT_TRUE(ship->alive);
    }
    ASSERT_TRUE(game->player->lastLifeGone());
    keyboardCallback('s', 0, 0);
    frames(1);
    EXPECT_FALSE(game->player->alive) << "no life is left to continue with";

    // An object of the old game that says when it is deleted.
    std::vector<std::string> log;
    SpaceObject::root->append(new ProbeObject(Vec4(0, 0, 0, 1), "old", &log));
    keyboardCallback(13, 0, 0);
    EXPECT_EQ(log, std::vector<std::string>{"delete:old"});
    EXPECT_EQ(scene(), start);
    // The restart deletes the old objects, so the player is read from game again; a pointer kept
    // from before would dangle.
    EXPECT_EQ(game->sceneRoot, SpaceObject::root);
    EXPECT_EQ(objects().back(), game->player);
    EXPECT_EQ(game->player->lives, 5);
    EXPECT_EQ(SpaceObject::liveCount, startObjects) << "old objects were not freed";
    EXPECT_EQ(Texture::liveCount, startTextures) << "the old objects' textures were not freed";
    EXPECT_EQ(std::count(game->keys, game->keys + GlutWindow::keyCount, 1), 0);

    // The new game plays: the ship flies and fires.
    keyboardCallback(' ', 0, 0);
    frames(2);
    EXPECT_LT(game->player->position.z, 9.0f);
    EXPECT_EQ(scene().size(), start.size() + 1);
}

// Paused, Enter is dropped like every other key, even after the last life.
TEST_F(NewGameTest, EnterWhilePausedDoesNothing) {
    for (int death = 0; death < 5; ++death) {
        game->player->kill();
        // No frame runs in this loop, so alive is set by hand: 1 after the first four deaths, 0
        // after the fifth.
        game->player->alive = death < 4 ? 1 : 0;
    }
    ASSERT_TRUE(game->player->lastLifeGone());
    keyboardCallback('p', 0, 0);
    keyboardCallback(13, 0, 0);
    EXPECT_EQ(game->player->lives, 0);
    EXPECT_FALSE(game->player->alive);
    // With the pause lifted the same key restores five lives, so only the pause held Enter back.
    keyboardCallback('p', 0, 0);
    keyboardCallback(13, 0, 0);
    EXPECT_EQ(game->player->lives, 5);
}

} // namespace
