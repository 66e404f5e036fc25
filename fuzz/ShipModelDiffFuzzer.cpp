// Fuzz target: the buffered model reader against the fscanf reader it replaced, which stays here as
// the reference. Both read the same bytes as a vertex file and as a texture-coordinate file and
// must give the same counts, radius and arrays, bit for bit.
#include "assets/FloatScanner.h"
#include "assets/ShipModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <vector>

namespace {

// The reference: the reader as it was, one fscanf per entry. Both sides share the count reader;
// the numbers are what differ.
std::vector<float> referenceEntries(FILE* f, int n) {
    const int count = ShipModel::readCount(f);
    std::vector<float> entries;
    for (int i = 0; i < count; ++i) {
        float e[3];
        int got = n == 3 ? fscanf(f, "%f %f %f\n", &e[0], &e[1], &e[2])
                         : fscanf(f, "%f %f\n", &e[0], &e[1]);
        if (got != n)
            break;
        entries.insert(entries.end(), e, e + n);
    }
    return entries;
}

float referenceRadius(const std::vector<float>& vertices) {
    float largest = 0.0f; // square world units
    for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
        const float* v = vertices.data() + i;
        float squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        if (squared > largest)
            largest = squared;
    }
    return std::sqrt(largest);
}

FILE* openFilled(const std::string& path) {
    FILE* f = fopen(path.c_str(), "r");
    if (f == nullptr)
        abort();
    return f;
}

void expectSame(const std::vector<float>& expected, const float* actual, int count, int n) {
    if (count < 0 || static_cast<size_t>(count) * n != expected.size())
        abort();
    if (!expected.empty() && std::memcmp(expected.data(), actual, expected.size() * sizeof(float)))
        abort();
}

// The scanner alone against fscanf's "%f", number by number until either stops, with chunks small
// enough that numbers and runs of white space straddle them.
void expectSameNumbers(const std::string& path, size_t chunkBytes) {
    FILE* f = openFilled(path);
    std::vector<float> expected;
    float v = 0.0f;
    while (fscanf(f, "%f", &v) == 1)
        expected.push_back(v);
    fclose(f);
    f = openFilled(path);
    FloatScanner numbers(f, chunkBytes);
    std::vector<float> actual;
    while (actual.size() <= expected.size() && numbers.next(v))
        actual.push_back(v);
    fclose(f);
    expectSame(expected, actual.data(), static_cast<int>(actual.size()), 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int fd = memfd_create("model", 0);
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    FILE* w = fopen(path.c_str(), "wb");
    if (w == nullptr || fwrite(data, 1, size, w) != size || fclose(w) != 0)
        abort();

    FILE* f = openFilled(path);
    const std::vector<float> referenceVertices = referenceEntries(f, 3);
    fclose(f);
    f = openFilled(path);
    const std::vector<float> referencePairs = referenceEntries(f, 2);
    fclose(f);

    // Without the stream's length, and with it as the model cache gives it.
    for (size_t streamBytes : {size_t(0), size}) {
        f = openFilled(path);
        float* vertices = nullptr;
        float radius = -1.0f;
        const int vertexCount = ShipModel::readVertices(f, vertices, radius, streamBytes);
        fclose(f);
        expectSame(referenceVertices, vertices, vertexCount, 3);
        const float expectedRadius = referenceRadius(referenceVertices);
        if (std::memcmp(&radius, &expectedRadius, sizeof radius) != 0)
            abort();
        delete[] vertices;

        f = openFilled(path);
        float* pairs = nullptr;
        const int pairCount = ShipModel::readTexCoords(f, pairs, streamBytes);
        fclose(f);
        expectSame(referencePairs, pairs, pairCount, 2);
        delete[] pairs;
    }

    for (size_t chunkBytes : {1, 2, 7})
        expectSameNumbers(path, chunkBytes);
    return 0;
}
