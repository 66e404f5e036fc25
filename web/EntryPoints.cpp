// The GL, GLU and GLUT functions that Emscripten's libraries lack or get wrong, under their own
// names: defined here, they take the place of the JavaScript versions at link time, so the game's
// code calls them exactly as it calls the native libraries.
#include "input/ActionInput.h"
#include "app/GameLauncher.h"
#include "app/GlutWindow.h"
#include "app/SceneView.h"
#include "hud/ScorePanel.h"
#include "objects/Photon.h"
#include "objects/PlayerShip.h"
#include "web/BitmapFont.h"
#include "web/CameraMatrix.h"
#include "web/KeptGames.h"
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

// Only their addresses matter: they name the fonts.
void* glutBitmap8By13 = nullptr;
void* glutBitmap9By15 = nullptr;
void* glutBitmapHelvetica18 = nullptr;
void* glutBitmapTimesRoman24 = nullptr;

} // extern "C"

namespace {

// The browser's stand-in for a GLUT bitmap font; null for a font it has none for, which draws
// nothing and measures nothing.
const BitmapFont* bitmapFont(void* font) {
    if (font == GLUT_BITMAP_8_BY_13)
        return &BitmapFont::fixed8x13();
    if (font == GLUT_BITMAP_9_BY_15)
        return &BitmapFont::fixed9x15();
    if (font == GLUT_BITMAP_HELVETICA_18)
        return &BitmapFont::fixed10x20();
    if (font == GLUT_BITMAP_TIMES_ROMAN_24)
        return &BitmapFont::fixed12x24();
    return nullptr;
}

} // namespace

extern "C" {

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

void glutBitmapCharacter(void* font, int character) {
    if (const BitmapFont* bitmap = bitmapFont(font))
        RasterText::drawCharacter(*bitmap, character);
}

void glutBitmapString(void* font, const unsigned char* string) {
    const BitmapFont* bitmap = bitmapFont(font);
    if (bitmap != nullptr && string != nullptr)
        RasterText::drawText(*bitmap, string);
}

// Pixels of the string's longest line, as the raster position would move over it.
int glutBitmapLength(void* font, const unsigned char* string) {
    const BitmapFont* bitmap = bitmapFont(font);
    if (bitmap == nullptr || string == nullptr)
        return 0;
    int longest = 0;
    int line = 0;
    for (const unsigned char* c = string; *c != '\0'; ++c) {
        line = *c == '\n' ? 0 : line + bitmap->advance;
        if (line > longest)
            longest = line;
    }
    return longest;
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
    KeptGames::attach();
    ShaderWarmUp::run();
    WebFrameLoop::run();
}

// GLUT's clock and timers stand still while the game is held (WebFrameLoop::held).
int glutGet(GLenum what) {
    switch (what) {
    case GLUT_ELAPSED_TIME:
        return WebFrameLoop::elapsedMilliseconds();
    case GLUT_WINDOW_WIDTH:
    case GLUT_SCREEN_WIDTH:
        return EM_ASM_INT({ return Module['canvas'].width; });
    case GLUT_WINDOW_HEIGHT:
    case GLUT_SCREEN_HEIGHT:
        return EM_ASM_INT({ return Module['canvas'].height; });
    default:
        return 0;
    }
}

void glutTimerFunc(unsigned int milliseconds, void (*func)(int), int value) {
    WebFrameLoop::after(milliseconds, func, value);
}

// Read by the page for its frame-rate figures: the frames the game played and their main-thread
// time.
EMSCRIPTEN_KEEPALIVE unsigned kestrionFrames() {
    return WebFrameLoop::frames;
}

EMSCRIPTEN_KEEPALIVE double kestrionBusyMilliseconds() {
    return WebFrameLoop::busyMilliseconds;
}

// The game's time of play, milliseconds, as its clock shows it; 0 before the game is built.
EMSCRIPTEN_KEEPALIVE double kestrionPlayMilliseconds() {
    const ScorePanel* panel = GameLauncher::score();
    return panel == nullptr ? 0.0 : static_cast<double>(panel->score().milliseconds());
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

// The game waits on the page's title card until the player's first click, tap, key or pad button:
// browsers let sound start only after such a gesture, and a game (or a replay) whose clock ran
// behind the card would be lost before it was seen. Keys that reached the game meanwhile are
// dropped; a game the page paused meanwhile goes on.
EMSCRIPTEN_KEEPALIVE void kestrionBegin() {
    if (!WebFrameLoop::held)
        return;
    if (GlutWindow::instance != nullptr)
        GlutWindow::instance->clearKeys();
    WebFrameLoop::release();
    GameLauncher::resume();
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
