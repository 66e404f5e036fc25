// ShipModel: the reader of the enemy ship model's two files.
#include "assets/ShipModel.h"

#include "assets/FloatScanner.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

const char* const ShipModel::geoFile = "ship.geo";
const char* const ShipModel::texFile = "ship.tex";

namespace {

const int vertexFloats = 3;   // x, y, z
const int texCoordFloats = 2; // s, t

// Reads up to count entries of n floats each (a vertex or a pair). The arrays grow only with what
// the stream really holds, never with the declared count, and nothing needs the stream's length, so
// a pipe reads like a file. Reading stops at the first entry that cannot be read whole. Returns
// the entries read, in a new array. streamBytes, when not 0, is how many bytes the stream holds at
// most: every number and the separator after it take two bytes or more, so no more entries than
// that can come, and the array is then made once instead of grown.
int readEntries(FILE* f, int count, int n, size_t streamBytes, float*& out) {
    // Grown by doubling and handed over as it is: delete[] needs no exact size, and skipping the
    // final copy spares the largest allocation of the parse.
    const size_t mostEntries = (streamBytes + 1) / (2 * static_cast<size_t>(n));
    size_t capacity = streamBytes > 0 ? n * std::min<size_t>(size_t(count), mostEntries) : 0;
    size_t size = 0; // floats
    out = new float[capacity];
    FloatScanner numbers(f);
    for (int i = 0; i < count; ++i) {
        float e[vertexFloats];
        int got = 0;
        while (got < n && numbers.next(e[got]))
            ++got;
        if (got != n)
            break;
        if (size + n > capacity) {
            capacity = std::max<size_t>(2 * capacity, 1024);
            float* grown = new float[capacity];
            std::copy(out, out + size, grown);
            delete[] out;
            out = grown;
        }
        std::copy(e, e + n, out + size);
        size += n;
    }
    return static_cast<int>(size / n);
}

} // namespace

int ShipModel::readCount(FILE* f) {
    int c = getc(f);
    while (c != EOF && isspace(c))
        c = getc(f);
    bool negative = c == '-';
    if (c == '-' || c == '+')
        c = getc(f);
    long long count = 0;
    bool digits = false;
    while (c != EOF && isdigit(c)) {
        digits = true;
        if (count <= INT_MAX)
            count = count * 10 + (c - '0');
        c = getc(f);
    }
    if (c != EOF)
        ungetc(c, f);
    if (!digits || negative)
        return 0;
    return count > INT_MAX ? INT_MAX : static_cast<int>(count);
}

int ShipModel::readVertices(FILE* geo, float*& vertices, float& radius, size_t streamBytes) {
    int count = readEntries(geo, readCount(geo), vertexFloats, streamBytes, vertices);
    float largest = 0.0f; // squared length of the farthest vertex, square world units
    for (size_t i = 0; i < size_t(count); ++i) {
        const float* v = vertices + vertexFloats * i;
        float squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        if (squared > largest)
            largest = squared;
    }
    radius = std::sqrt(largest);
    return count;
}

int ShipModel::readTexCoords(FILE* tex, float*& texCoords, size_t streamBytes) {
    return readEntries(tex, readCount(tex), texCoordFloats, streamBytes, texCoords);
}

const char* ShipModel::load(const char* geoPath, const char* texPath, float*& vertices,
                            float*& texCoords, int& vertexCount, float& radius,
                            const Opener& open) {
    const auto openFile = [&open](const char* path, size_t& streamBytes) {
        streamBytes = 0;
        return open ? open(path, streamBytes) : fopen(path, "r");
    };
    vertices = nullptr;
    texCoords = nullptr;
    size_t geoBytes = 0;
    FILE* geo = openFile(geoPath, geoBytes);
    if (geo == nullptr)
        return geoPath;
    int geoCount = readVertices(geo, vertices, radius, geoBytes);
    fclose(geo);

    size_t texBytes = 0;
    FILE* tex = openFile(texPath, texBytes);
    if (tex == nullptr) {
        delete[] vertices;
        vertices = nullptr;
        return texPath;
    }
    int texCount = readTexCoords(tex, texCoords, texBytes);
    fclose(tex);
    // The ship draws only entries that both files provide.
    vertexCount = texCount < geoCount ? texCount : geoCount;
    return nullptr;
}
