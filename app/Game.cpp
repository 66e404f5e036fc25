// Game: the concrete window; its constructor builds the initial scene.
#include "app/Game.h"

#include "objects/PlayerShip.h"

Game::Game() : SceneView(600, 600, "Kestrion") {
    player = new PlayerShip(Vec4(0.0f, 0.0f, 9.0f, 1.0f));
    sceneRoot = SpaceObject::root;
    if (sceneRoot != player)
        sceneRoot->append(player);
}
