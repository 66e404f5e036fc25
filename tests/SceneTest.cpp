#include "app/Game.h"
#include "app/GameLauncher.h"
#include "assets/Texture.h"
#include "objects/EnemyShip.h"
#include "objects/Explosion.h"
#include "objects/Photon.h"
#include "objects/Planet.h"
#include "objects/PlayerShip.h"
#include "support/SceneFixture.h"

#include <GL/glu.h>
#include <GL/glut.h>

#include <cmath>

namespace {

class SceneTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        ASSERT_EQ(access("ship.geo", R_OK), 0);
        ASSERT_EQ(access("ship.tex", R_OK), 0);
        // The game's star box must be the first object ever constructed.
        delete head;
        head = nullptr;
        SpaceObject::root = nullptr;
        game = new Game();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        delete game;
    }
    Game* game = nullptr;
};

TEST_F(SceneTest, BuildsTheFourteenObjectsInOrder) {
    const std::vector<SpaceObject*> all = objects();
    ASSERT_EQ(all.size(), 14u);
    EXPECT_EQ(game->sceneRoot, SpaceObject::root);
    EXPECT_EQ(all.front(), game->sceneRoot);
    EXPECT_EQ(all.back(), game->player);

    const int types[] = {0, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 3};
    const Vec4 starts[] = {
        Vec4(0, 0, 0, 1),  Vec4(0, 6, 0, 1),   Vec4(-3, -2, 0, 1), Vec4(5, -6, 0, 1),
        Vec4(6, 0, -2, 1), Vec4(5, -5, -3, 1), Vec4(-6, 4, -4, 1), Vec4(0, 0, 0, 1),
        Vec4(3, 0, 0, 1),  Vec4(-5, 0, 0, 1),  Vec4(-6, 0, 0, 1),  Vec4(7, 0, 0, 1),
        Vec4(-9, 0, 0, 1), Vec4(0, 0, 9, 1),
    };
    const float planetRadii[] = {1.0f, 0.4f, 0.4f, 0.1f, 0.4f, 0.4f};
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i]->type(), types[i]);
        EXPECT_EQ(all[i]->position.x, starts[i].x);
        EXPECT_EQ(all[i]->position.y, starts[i].y);
        EXPECT_EQ(all[i]->position.z, starts[i].z);
        EXPECT_EQ(all[i]->position.w, starts[i].w);
        if (types[i] == 1) {
            EXPECT_EQ(all[i]->radius, planetRadii[i - 7]);
        }
    }
    // Every textured object made its own texture: all but the player's ship.
    EXPECT_GE(Texture::liveCount, 13);
}

TEST_F(SceneTest, TexturesOfSweptPhotonsAndExplosionsAreReleased) {
    const int before = Texture::liveCount;
    // A player's shot and an explosion, both dead, then a frame: the sweep deletes them.
    auto* shot = new Photon(Vec4(0, 0, 20, 1), Vec4(0, 0, 1, 1), game->player);
    SpaceObject::root->append(shot);
    auto* blast = new Explosion(Vec4(0, 0, 30, 1));
    SpaceObject::root->append(blast);
    EXPECT_EQ(Texture::liveCount, before + 2);
    shot->kill();
    blast->kill();
    game->simulate(0.0f);
    EXPECT_EQ(Texture::liveCount, before);
    EXPECT_EQ(objects().size(), 14u);

    // Some seconds of play: whatever ships fire and whatever explodes, once the list is back to
    // what lasts, so is the number of textures.
    const float dt = 0.02f; // seconds
    for (int frame = 0; frame < 1500; ++frame)
        game->simulate(dt);
    int lasting = 0;
    for (SpaceObject* o : objects())
        lasting += (o->type() == ObjectType::Explosion || o->type() == ObjectType::Photon) ? 0 : 1;
    for (SpaceObject* o : objects())
        if (o->type() == ObjectType::Explosion || o->type() == ObjectType::Photon)
            o->kill();
    game->simulate(0.0f);
    EXPECT_EQ(static_cast<int>(objects().size()), lasting);
    EXPECT_EQ(Texture::liveCount, before - (14 - lasting));
}

// A suspend, a stopped process or a debugger pause reaches the game as one long frame.
TEST_F(SceneTest, OneStalledFrameKeepsEveryShipInsideTheBoxAndFinite) {
    const float halfBox = 20.0f; // world units
    game->idle(0.02f);           // a frame of play gives every ship its acceleration
    const int stall = 20000;     // milliseconds
    game->lastTime = glutGet(GLUT_ELAPSED_TIME) - stall;
    idleCallback();

    const std::vector<SpaceObject*> enemies = ofType(ObjectType::EnemyShip);
    EXPECT_EQ(enemies.size(), 6u);
    for (SpaceObject* o : enemies) {
        auto* e = static_cast<EnemyShip*>(o);
        for (const Vec4& v : {e->position, e->velocity, e->acceleration, e->force, e->steering})
            EXPECT_TRUE(isFinite(v));
        for (float c : {e->position.x, e->position.y, e->position.z})
            EXPECT_LT(std::fabs(c), halfBox);
    }
    PlayerShip* p = game->player;
    for (const Vec4& v : {p->position, p->velocity, p->acceleration, p->force})
        EXPECT_TRUE(isFinite(v));
}

TEST_F(SceneTest, TheSunLiesAheadOfThePlayerAtTheStart) {
    game->simulate(0.02f);
    // The frame's drawing half without the swap, so the back buffer can be read; the viewport
    // is the window's, as GLUT's reshape handling leaves it in the game.
    glViewport(0, 0, 400, 400);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const Vec4 eye = game->player->position;
    const Vec4 ahead = eye + game->player->velocity;
    gluLookAt(eye.x, eye.y, eye.z, ahead.x, ahead.y, ahead.z, 0, 1, 0);
    game->sceneRoot->drawChain();
    const std::vector<unsigned char> rgb = readPixels();
    // The sun, radius 1 at distance 9, covers about 22 pixels around the centre: bright and warm.
    int warm = 0;
    for (int y = 190; y < 210; ++y)
        for (int x = 190; x < 210; ++x) {
            const unsigned char* p = pixel(rgb, x, y);
            if (p[0] > 150 && p[0] > p[2] + 50)
                ++warm;
        }
    EXPECT_GT(warm, 300);
}

} // namespace

namespace {

TEST_F(SceneTest, StoppingReleasesTheGameItsObjectsAndTheirTextures) {
    ASSERT_GT(Texture::liveCount, 0);
    GameLauncher::stop();
    game = nullptr; // already deleted
    EXPECT_EQ(GlutWindow::instance, nullptr);
    EXPECT_EQ(SpaceObject::root, nullptr);
    EXPECT_EQ(Texture::liveCount, 0);
}

} // namespace
