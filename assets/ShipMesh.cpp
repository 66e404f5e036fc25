// ShipMesh: one parsed enemy ship model, read-only once made, drawn by every ship read from the
// same files.
#include "assets/ShipMesh.h"

ShipMesh::ShipMesh(float* vertices, float* texCoords, int vertexCount, float radius)
    : vertexCount(vertexCount), radius(radius), vertexArray(vertices), texCoordArray(texCoords) {}
