// ShipMesh: one parsed enemy ship model, read-only once made, drawn by every ship read from the
// same files.
#pragma once

#include <memory>

class ShipMesh {
public:
    // Takes the arrays that ShipModel gives (new[]).
    ShipMesh(float* vertices, float* texCoords, int vertexCount, float radius);

    const float* vertices() const { return vertexArray.get(); }
    const float* texCoords() const { return texCoordArray.get(); }

    const int vertexCount; // entries of both arrays that are drawn
    const float radius;    // world units: the farthest vertex of "ship.geo" from the origin

private:
    std::unique_ptr<const float[]> vertexArray;   // 3 floats per entry
    std::unique_ptr<const float[]> texCoordArray; // 2 floats per entry
};
