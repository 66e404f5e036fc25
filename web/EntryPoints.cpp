// The GL, GLU and GLUT functions that Emscripten's libraries lack or get wrong, under their own
// names: defined here, they take the place of the JavaScript versions at link time, so the game's
// code calls them exactly as it calls the native libraries.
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

} // extern "C"
