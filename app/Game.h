// Game: the concrete window; its constructor builds the initial scene.
#pragma once

#include "app/SceneView.h"

class Game : public SceneView {
public:
    // A ship model file that the last scene made could not open, or null. Such a scene is whole,
    // but its enemy ships have no shape; whoever made the game decides what that means.
    const char* missingModelFile;

    Game();

    // Makes the scene of a game's start into an empty object list: at construction, and again for
    // every new game once the old objects are freed.
    void buildScene();
};
