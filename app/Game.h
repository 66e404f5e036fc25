// Game: the concrete window; its constructor builds the initial scene.
#pragma once

#include "app/SceneView.h"

class Game : public SceneView {
public:
    Game();

    // Makes the scene of a game's start into an empty object list: at construction, and again for
    // every new game once the old objects are freed.
    void buildScene();
};
