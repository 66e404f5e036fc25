// VertexColour: a colour in an interleaved vertex array, stored the way this build's GL reads it.
#include "objects/VertexColour.h"

#include <GL/gl.h>

namespace {

// What Emscripten's GL emulation keeps of a channel given to glColor between glBegin and glEnd:
// clamped to 0..1, times 255 in double precision, cut to a byte towards zero (NaN gives 0).
unsigned char emulatedByte(float channel) {
    if (!(channel > 0.0f))
        return 0;
    if (channel >= 1.0f)
        return 255;
    return static_cast<unsigned char>(static_cast<double>(channel) * 255.0);
}

} // namespace

// Bytes, as the emulation stores immediate-mode colours, so that an array draws what glBegin and
// glEnd drew: the same colour as floats would differ in the last bit now and then.
void VertexColour::set(const float* rgba) {
    for (int i = 0; i < 4; ++i)
        storage[i] = emulatedByte(rgba[i]);
}

void VertexColour::pointer(int stride, const VertexColour* first) {
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, first->storage);
}

// The emulation's glColor between glBegin and glEnd goes to the vertex alone, never to the
// current colour, so there is nothing to leave.
void VertexColour::leaveCurrent(const float*) {}
