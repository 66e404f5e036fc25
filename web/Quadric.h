// Quadric: GLU's quadric object for the browser build, drawing spheres with GLU's tessellation.
#pragma once

#include <vector>

class Quadric {
public:
    bool textured; // texture coordinates are emitted with every vertex

    Quadric();
    ~Quadric();
    Quadric(const Quadric&) = delete;
    Quadric& operator=(const Quadric&) = delete;

    // A filled sphere about the origin, poles on the z axis, smooth outward normals; with texture
    // coordinates s running once around the z axis and t from 0 at the -z pole to 1 at the +z pole.
    // Draws nothing for fewer than 2 slices, fewer than 1 stack or a negative radius, as GLU does.
    void sphere(double radius, int slices, int stacks) const;

private:
    // The last sphere's triangles as one interleaved array, kept in a GL buffer object for the
    // next call with the same tessellation: a planet asks for the same sphere every frame.
    mutable std::vector<float> vertices; // normal, texture coordinates if textured, position
    mutable unsigned buffer;             // GL buffer object holding vertices; 0 for none yet
    mutable double cachedRadius;         // world units; negative before the first sphere
    mutable int cachedSlices;
    mutable int cachedStacks;
    mutable bool cachedTextured;

    void tessellate(double radius, int slices, int stacks) const;
};
