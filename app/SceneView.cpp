// SceneView: the 3-D window whose idle call runs the whole frame cycle.
#include "app/SceneView.h"

#include "app/FrameObserver.h"
#include "core/SpaceObject.h"
#include "objects/PlayerShip.h"

#include <GL/glu.h>
#include <GL/glut.h>

SceneView::SceneView(int width, int height, const char*)
    : sceneRoot(nullptr), player(nullptr), observer(nullptr) {
    const double fieldOfView = 90.0; // degrees
    const double nearPlane = 0.1;    // world units
    const double farPlane = 100.0;   // world units
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fieldOfView, static_cast<double>(width) / height, nearPlane, farPlane);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_DITHER);
}

void SceneView::display() {}

void SceneView::idle(float dt) {
    simulate(dt);
    render();
}

void SceneView::simulate(float dt) {
    player->control(this);
    sceneRoot->moveChain(dt);
    sceneRoot->updateChain(dt);
    if (observer != nullptr)
        observer->frameSimulated(sceneRoot, player);
    sweepDead();
}

void SceneView::render() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const Vec4 eye = player->position;
    const Vec4 centre = player->position + player->velocity;
    const Vec4 up = player->up;
    gluLookAt(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z, up.x, up.y, up.z);

    sceneRoot->drawChain();
    glutSwapBuffers();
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
            delete current;
        } else {
            previous = current;
        }
        current = following;
    }
}
