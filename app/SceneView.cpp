// SceneView: the 3-D window whose idle call runs the whole frame cycle.
#include "app/SceneView.h"

#include "core/HitCandidates.h"
#include "core/ObjectType.h"
#include "core/SpaceObject.h"
#include "hud/GlStateScope.h"
#include "hud/HudText.h"
#include "hud/Overlay.h"
#include "objects/EnemyShip.h"
#include "objects/FrameObserver.h"
#include "objects/Photon.h"
#include "objects/PlayerShip.h"

#include <GL/glu.h>
#include <GL/glut.h>

#include <algorithm>

SceneView::SceneView(int width, int height, const char*) : sceneRoot(nullptr), player(nullptr) {
    project(width, height);
    glShadeModel(GL_SMOOTH);
    GlStateScope::standScene();
    glEnable(GL_DITHER);
}

void SceneView::project(int width, int height) {
    const double fieldOfView = 90.0; // degrees, vertical
    const double nearPlane = 0.1;    // world units
    const double farPlane = 100.0;   // world units
    // A minimised window may report no area; its picture is not seen.
    const double aspect = width > 0 && height > 0 ? static_cast<double>(width) / height : 1.0;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fieldOfView, aspect, nearPlane, farPlane);
}

void SceneView::display() {
    if (paused && sceneRoot != nullptr && player != nullptr)
        render();
}

void SceneView::pause() {
    if (player != nullptr)
        player->paused = true;
    GlutWindow::pause();
}

void SceneView::resume() {
    if (player != nullptr)
        player->paused = false;
    GlutWindow::resume();
}

void SceneView::reshape(int width, int height) {
    project(width, height);
    HudText::fitTo(width, height);
}

void SceneView::idle(float dt) {
    simulate(dt);
    render();
}

void SceneView::watch(FrameObserver* watcher) {
    if (watcher != nullptr &&
        std::find(watchers.begin(), watchers.end(), watcher) == watchers.end())
        watchers.push_back(watcher);
}

void SceneView::unwatch(FrameObserver* watcher) {
    watchers.erase(std::remove(watchers.begin(), watchers.end(), watcher), watchers.end());
}

void SceneView::showOverlay(Overlay* overlay) {
    if (overlay != nullptr &&
        std::find(overlays.begin(), overlays.end(), overlay) == overlays.end())
        overlays.push_back(overlay);
}

void SceneView::hideOverlay(Overlay* overlay) {
    overlays.erase(std::remove(overlays.begin(), overlays.end(), overlay), overlays.end());
}

void SceneView::simulate(float dt) {
    // The frame time is measured, so a suspend, a stopped process or a debugger pause arrives as
    // one huge step that flings ships out of the star box or overflows them to NaN. A quarter of
    // a second is far longer than any frame of play (at 4 frames a second the game is barely
    // playable) and short enough that one step moves a ship well under a world unit: below that
    // rate the game slows down instead of breaking.
    const float longestStep = 0.25f; // seconds
    for (FrameObserver* watcher : watchers)
        watcher->frameStarting(dt);
    dt = std::min(dt, longestStep);
    player->control(this);
    const bool playerWasAlive = player->alive != 0;
    sceneRoot->moveChain(dt);
    {
        // Ends before the sweep, which deletes objects the candidates point to.
        HitCandidates candidates(SpaceObject::root);
        sceneRoot->updateChain(dt);
    }
    if (!watchers.empty())
        tellDestroyed(playerWasAlive);
    for (FrameObserver* watcher : watchers)
        watcher->frameSimulated(sceneRoot, player);
    sweepDead();
    for (FrameObserver* watcher : watchers)
        watcher->frameEnded(sceneRoot, player);
}

// Enemy ships are swept in the frame they die, so every dead one still listed died in this frame;
// the player's ship stays listed, so its death is a change from before the move pass.
void SceneView::tellDestroyed(bool playerWasAlive) const {
    for (const SpaceObject* o = sceneRoot; o != nullptr; o = o->next) {
        if (o->alive || EnemyShip::of(o) == nullptr)
            continue;
        for (FrameObserver* watcher : watchers)
            watcher->shipDestroyed(ObjectType::EnemyShip, o->blow);
    }
    if (playerWasAlive && !player->alive)
        for (FrameObserver* watcher : watchers)
            watcher->shipDestroyed(ObjectType::PlayerShip, player->blow);
}

void SceneView::render() {
    drawFrame();
    glutSwapBuffers();
}

// Drawing changes nothing, so the frame drawn again is the one on the screen. It is read from the
// back buffer, a double-buffered window's read buffer from the start, which is the window's own
// whole: where another window covers it on the screen, the front buffer holds no picture.
PictureFile::Pixels SceneView::picture() {
    PictureFile::Pixels pixels;
    if (sceneRoot == nullptr || player == nullptr)
        return pixels;
    drawFrame();
    pixels.width = glutGet(GLUT_WINDOW_WIDTH);
    pixels.height = glutGet(GLUT_WINDOW_HEIGHT);
    if (pixels.width <= 0 || pixels.height <= 0)
        return PictureFile::Pixels();
    pixels.rgb.resize(static_cast<size_t>(pixels.width) * pixels.height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pixels.width, pixels.height, GL_RGB, GL_UNSIGNED_BYTE, pixels.rgb.data());
    return pixels;
}

void SceneView::drawFrame() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const Vec4 eye = player->position;
    const Vec4 centre = player->position + player->velocity;
    const Vec4 up = player->up;
    gluLookAt(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z, up.x, up.y, up.z);

    sceneRoot->drawChain();
    if (!overlays.empty())
        drawOverlays();
}

void SceneView::drawOverlays() {
    const GlStateScope flat(GlStateScope::overlayMatrices);
    for (Overlay* overlay : overlays)
        overlay->draw();
    HudText::flush();
}

void SceneView::sweepDead() {
    SpaceObject* previous = SpaceObject::root;
    if (previous == nullptr)
        return;
    SpaceObject* current = previous->next;
    while (current != nullptr) {
        SpaceObject* following = current->next;
        if (!current->alive && current != player) {
            previous->next = following;
            // Its photons fly on, and must not take a newcomer that gets its memory for it: they
            // would never hit that object, and a replay would hang on where memory is reused.
            if (EnemyShip::of(current) != nullptr)
                Photon::forgetOwner(SpaceObject::root, current);
            delete current;
        } else {
            previous = current;
        }
        current = following;
    }
}
