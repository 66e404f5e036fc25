// ShipModel: the reader of the enemy ship model files "ship.geo" and "ship.tex".
#include "assets/ShipModel.h"

#include <cmath>
#include <cstdlib>

namespace {

const int vertexFloats = 3;   // x, y, z
const int texCoordFloats = 2; // s, t

// The declared count of a model file, made safe: an unreadable or negative count is 0, and a
// count is never more than the file could hold, since every number takes at least one character
// and one separator.
int readCount(FILE* f, int floatsPerEntry) {
    long length = 0;
    if (fseek(f, 0, SEEK_END) == 0)
        length = ftell(f);
    rewind(f);
    int count = 0;
    if (fscanf(f, "%d", &count) != 1 || count < 0)
        return 0;
    long mostNumbers = length > 0 ? (length + 1) / 2 : 0;
    long mostEntries = mostNumbers / floatsPerEntry;
    return count < mostEntries ? count : static_cast<int>(mostEntries);
}

} // namespace

int ShipModel::readVertices(FILE* geo, float*& vertices, float& radius) {
    int count = readCount(geo, vertexFloats);
    vertices = new float[vertexFloats * count]();
    float largest = 0.0f; // squared length of the farthest vertex, square world units
    for (int i = 0; i < count; ++i) {
        float* v = vertices + vertexFloats * i;
        if (fscanf(geo, "%f %f %f\n", &v[0], &v[1], &v[2]) == EOF)
            break; // nothing left: the remaining vertices stay 0
    }
    for (int i = 0; i < count; ++i) {
        const float* v = vertices + vertexFloats * i;
        float squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        if (squared > largest)
            largest = squared;
    }
    radius = std::sqrt(largest);
    return count;
}

int ShipModel::readTexCoords(FILE* tex, float*& texCoords) {
    int count = readCount(tex, texCoordFloats);
    texCoords = new float[texCoordFloats * count]();
    for (int i = 0; i < count; ++i) {
        float* p = texCoords + texCoordFloats * i;
        if (fscanf(tex, "%f %f\n", &p[0], &p[1]) == EOF)
            break; // nothing left: the remaining pairs stay 0
    }
    return count;
}

const char* ShipModel::load(const char* geoPath, const char* texPath, float*& vertices,
                            float*& texCoords, int& vertexCount, float& radius) {
    vertices = nullptr;
    texCoords = nullptr;
    FILE* geo = fopen(geoPath, "r");
    if (geo == nullptr)
        return geoPath;
    int geoCount = readVertices(geo, vertices, radius);
    fclose(geo);

    FILE* tex = fopen(texPath, "r");
    if (tex == nullptr) {
        delete[] vertices;
        vertices = nullptr;
        return texPath;
    }
    int texCount = readTexCoords(tex, texCoords);
    fclose(tex);
    // The ship draws only entries that both files provide.
    vertexCount = texCount < geoCount ? texCount : geoCount;
    return nullptr;
}

void ShipModel::read(float*& vertices, float*& texCoords, int& vertexCount, float& radius) {
    const char* missing = load("ship.geo", "ship.tex", vertices, texCoords, vertexCount, radius);
    if (missing != nullptr) {
        fprintf(stderr, "%s not found\n", missing);
        exit(0);
    }
}
