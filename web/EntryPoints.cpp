// The GL, GLU and GLUT functions that Emscripten's libraries lack or get wrong, under their own
// names: defined here, they take the place of the JavaScript versions at link time, so the game's
// code calls them exactly as it calls the native libraries.
#include "app/ActionInput.h"
#include "app/GameLauncher.h"
#include "app/GlutWindow.h"
#include "app/SceneView.h"
#include "objects/Photon.h"
#include "objects/PlayerShip.h"
#include "web/BitmapFont.h"
#include "web/CameraMatrix.h"
#include "web/Quadric.h"
#include "web/RasterText.h"
#include "web/ShaderWarmUp.h"
#include "web/WebFrameLoop.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>
#include <emscripten.h>

class GLUquadric : public Quadric {};

extern "C" {

// Only its address matters: it names the font.
void* glutBitmap8By13 = nullptr;

GLUquadric* gluNewQuadric() {
    return new GLUquadric();
}

void gluDeleteQuadric(GLUquadric* quadric) {
    delete quadric;
}

void gluQuadricTexture(GLUquadric* quadric, GLboolean textureCoords) {
    if (quadric != nullptr)
        quadric->textured = textureCoords != GL_FALSE;
}

void gluSphere(GLUquadric* quadric, GLdouble radius, GLint slices, GLint stacks) {
    if (quadric != nullptr)
        quadric->sphere(radius, slices, stacks);
}

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY,
               GLdouble centreZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
    CameraMatrix::lookAt(eyeX, eyeY, eyeZ, centreX, centreY, centreZ, upX, upY, upZ);
}

void glRasterPos2f(GLfloat x, GLfloat y) {
    RasterText::moveTo(x, y);
}

// Other fonts are not available in the browser and draw nothing.
void glutBitmapCharacter(void* font, int character) {
    if (font == GLUT_BITMAP_8_BY_13)
        RasterText::drawCharacter(BitmapFont::fixed8x13(), character);
}

void glutBitmapString(void* font, const unsigned char* string) {
    if (font == GLUT_BITMAP_8_BY_13 && string != nullptr)
        RasterText::drawText(BitmapFont::fixed8x13(), string);
}

void glutIdleFunc(void (*callback)()) {
    WebFrameLoop::idleFunction = callback;
}

void glutDisplayFunc(void (*callback)()) {
    WebFrameLoop::displayFunction = callback;
}

void glutReshapeFunc(void (*callback)(int, int)) {
    WebFrameLoop::reshapeFunction = callback;
}

void glutMainLoop() {
    ShaderWarmUp::run();
    WebFrameLoop::run();
}

// Read by the page for its frame-rate figures.
EMSCRIPTEN_KEEPALIVE unsigned kestrionFrames() {
    return WebFrameLoop::frames;
}

EMSCRIPTEN_KEEPALIVE double kestrionBusyMilliseconds() {
    return WebFrameLoop::busyMilliseconds;
}

// The page's touch controls and gamepads press the game's actions here (index: the action's place
// in Actions), past the player's key bindings, as the desktop's pads do.
EMSCRIPTEN_KEEPALIVE void kestrionPressAction(int index) {
    ActionInput::press(Actions::at(index));
}

// A key the browser's GLUT leaves out (Firefox's '-' and ';', for one), which the page hands on
// as the character it typed: it goes through the bindings as any key does.
EMSCRIPTEN_KEEPALIVE void kestrionKeyboard(int character) {
    if (GlutWindow::instance != nullptr && character > 0 && character < 128)
        keyboardCallback(static_cast<unsigned char>(character), 0, 0);
}

// Probes for the browser tests, which cannot read the coordinates text off a canvas scaled to a
// phone's width, nor catch a photon on screen before it has flown off on a busy machine.

// The ship's position along one axis (0 x, 1 y, 2 z); NaN before the game is built.
EMSCRIPTEN_KEEPALIVE double kestrionShipPosition(int axis) {
    const auto* view = dynamic_cast<const SceneView*>(GlutWindow::instance);
    if (view == nullptr || view->player == nullptr || axis < 0 || axis > 2)
        return __builtin_nan("");
    const Vec4& p = view->player->position;
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

// The photons the player has fired that are still flying.
EMSCRIPTEN_KEEPALIVE int kestrionPlayerPhotons() {
    const auto* view = dynamic_cast<const SceneView*>(GlutWindow::instance);
    if (view == nullptr)
        return 0;
    const int photonType = 5;
    int count = 0;
    for (SpaceObject* o = SpaceObject::root; o != nullptr; o = o->next)
        if (o->alive && o->type() == photonType && static_cast<Photon*>(o)->owner == view->player)
            ++count;
    return count;
}

// The page pauses the game when its tab is hidden or it loses the focus, and a click on the canvas
// lets the game go on, as 'p' does.
EMSCRIPTEN_KEEPALIVE void kestrionPause() {
    GameLauncher::pause();
}

EMSCRIPTEN_KEEPALIVE void kestrionResume() {
    GameLauncher::resume();
}

} // extern "C"
