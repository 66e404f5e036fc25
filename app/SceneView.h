// SceneView: the 3-D window whose idle call runs the whole frame cycle.
#pragma once

#include "app/GlutWindow.h"
#include "app/PictureFile.h"

#include <vector>

class FrameObserver;
class Overlay;
class SpaceObject;
class PlayerShip;

class SceneView : public GlutWindow {
public:
    SpaceObject* sceneRoot; // head of the object list as the frame cycle walks it
    PlayerShip* player;     // the player's ship: controls, camera, never swept out
    // Whatever follows the simulation from outside (the sound, the replay recorder, the score
    // keeper), told of every frame in the order they were added; not owned.
    std::vector<FrameObserver*> watchers;
    // Drawn over the finished scene in the order they were added (the score, a replay's
    // progress); not owned.
    std::vector<Overlay*> overlays;

    SceneView(int width, int height, const char* title);
    // Draws the paused picture again when the window shows it anew; otherwise the next frame does.
    void display() override;
    void idle(float dt) override;

    // Adds a watcher (once, however often it is added) and takes it away again.
    void watch(FrameObserver* watcher);
    void unwatch(FrameObserver* watcher);
    void showOverlay(Overlay* overlay);
    void hideOverlay(Overlay* overlay);
    void pause() override;
    void resume() override;
    // Viewport over the whole window; the projection keeps its vertical field of view and takes
    // the window's aspect ratio, so the picture keeps its shape at any size.
    void reshape(int width, int height) override;

    // The two halves of a frame: controls, move, update and sweep; then clear, camera, draw, swap.
    void simulate(float dt);
    void render();
    // The picture the last render showed, drawn again and read back: the whole window's pixels.
    PictureFile::Pixels picture();

    // Unlinks and deletes every dead object behind the list head, except the player's ship.
    void sweepDead();

private:
    void project(int width, int height);
    void drawFrame(); // everything render shows, into the back buffer
    void tellDestroyed(bool playerWasAlive) const;
    void drawOverlays();
};
