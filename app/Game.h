// Game: the concrete window; its constructor builds the initial scene.
#pragma once

#include "app/SceneView.h"

class Game : public SceneView {
public:
    Game();
};
