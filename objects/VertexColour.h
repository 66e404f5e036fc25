// VertexColour: a colour in an interleaved vertex array, stored the way this build's GL reads it.
#pragma once

class VertexColour {
public:
    alignas(4) unsigned char storage[16]; // the colour as the GL reads it; see VertexColour.cpp

    // Stores red, green, blue and alpha.
    void set(const float* rgba);

    // glColorPointer for an array whose first vertex's colour is first, stride bytes apart.
    static void pointer(int stride, const VertexColour* first);

    // Leaves the GL's current colour as glColor4fv(rgba) between glBegin and glEnd would have left
    // it: drawing from an array does not touch it.
    static void leaveCurrent(const float* rgba);
};
