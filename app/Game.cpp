// Game: the concrete window; its constructor builds the initial scene.
#include "app/Game.h"

#include "objects/EnemyShip.h"
#include "objects/Planet.h"
#include "objects/PlayerShip.h"
#include "objects/StarBox.h"

Game::Game() : SceneView(600, 600, "Kestrion"), missingModelFile(nullptr) {
    buildScene();
}

// The order of construction is the order of the object list, and so of every pass of a frame:
// the star box first (it becomes the list head), then the enemy ships, the planets, and the
// player's ship last, so ships meet every planet before the player in their updates.
void Game::buildScene() {
    struct PlanetStart {
        Vec4 position; // start; only its distance from the origin matters (the orbit radius)
        float radius;  // world units
        const char* imageFile;
    };
    const Vec4 enemyStarts[] = {
        Vec4(0.0f, 6.0f, 0.0f, 1.0f),   Vec4(-3.0f, -2.0f, 0.0f, 1.0f),
        Vec4(5.0f, -6.0f, 0.0f, 1.0f),  Vec4(6.0f, 0.0f, -2.0f, 1.0f),
        Vec4(5.0f, -5.0f, -3.0f, 1.0f), Vec4(-6.0f, 4.0f, -4.0f, 1.0f),
    };
    const PlanetStart planets[] = {
        {Vec4(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, "fire.bmp"}, // the sun
        {Vec4(3.0f, 0.0f, 0.0f, 1.0f), 0.4f, "neptun.bmp"},
        {Vec4(-5.0f, 0.0f, 0.0f, 1.0f), 0.4f, "earth.bmp"},
        {Vec4(-6.0f, 0.0f, 0.0f, 1.0f), 0.1f, "moon.bmp"},
        {Vec4(7.0f, 0.0f, 0.0f, 1.0f), 0.4f, "mars.bmp"},
        {Vec4(-9.0f, 0.0f, 0.0f, 1.0f), 0.4f, "neptun.bmp"},
    };
    const Vec4 playerStart(0.0f, 0.0f, 9.0f, 1.0f);

    sceneRoot = new StarBox("stars.bmp");
    missingModelFile = nullptr;
    for (const Vec4& start : enemyStarts) {
        EnemyShip* ship = new EnemyShip(start);
        sceneRoot->append(ship);
        if (missingModelFile == nullptr)
            missingModelFile = ship->missingModelFile;
    }
    for (const PlanetStart& p : planets)
        sceneRoot->append(new Planet(p.position, p.radius, p.imageFile));
    player = new PlayerShip(playerStart);
    sceneRoot->append(player);
}
