// VertexColour: a colour in an interleaved vertex array, stored the way this build's GL reads it.
#include "objects/VertexColour.h"

#include <GL/gl.h>

#include <cstring>

// Four floats, exactly the values glColor4fv would have handed over.
void VertexColour::set(const float* rgba) {
    std::memcpy(storage, rgba, sizeof storage);
}

void VertexColour::pointer(int stride, const VertexColour* first) {
    glColorPointer(4, GL_FLOAT, stride, first->storage);
}

void VertexColour::leaveCurrent(const float* rgba) {
    glColor4fv(rgba);
}
