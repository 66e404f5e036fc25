// SceneView: the 3-D window whose idle call runs the whole frame cycle.
#pragma once

#include "app/GlutWindow.h"

class FrameObserver;
class ScreenNotes;
class SpaceObject;
class PlayerShip;

class SceneView : public GlutWindow {
public:
    SpaceObject* sceneRoot;  // head of the object list as the frame cycle walks it
    PlayerShip* player;      // the player's ship: controls, camera, never swept out
    FrameObserver* observer; // reads every simulated frame (the sound); null for none, not owned
    FrameObserver* recorder; // reads every simulated frame to record it; null for none, not owned
    ScreenNotes* notes;      // drawn over each picture and told the time played; null, not owned

    SceneView(int width, int height, const char* title);
    // Draws the paused picture again when the window shows it anew; otherwise the next frame does.
    void display() override;
    void idle(float dt) override;
    void pause() override;
    void resume() override;
    // Viewport over the whole window; the projection keeps its vertical field of view and takes
    // the window's aspect ratio, so the picture keeps its shape at any size.
    void reshape(int width, int height) override;

    // The two halves of a frame: controls, move, update and sweep; then clear, camera, draw, swap.
    void simulate(float dt);
    void render();

    // Unlinks and deletes every dead object behind the list head, except the player's ship.
    void sweepDead();

private:
    void project(int width, int height);
};
