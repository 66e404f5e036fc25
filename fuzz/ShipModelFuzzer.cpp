// Fuzz target: the ship model reader on arbitrary pairs of files.
#include "assets/ShipModel.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>

namespace {

// Writes bytes into a file in memory and returns the name to open it by.
std::string fill(int fd, const uint8_t* bytes, size_t size) {
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr || fwrite(bytes, 1, size, f) != size || fclose(f) != 0)
        abort();
    return path;
}

// The most entries a file of this length could hold: every number takes a character and a
// separator.
long mostEntries(size_t length, int numbersPerEntry) {
    return static_cast<long>((length + 1) / 2) / numbersPerEntry;
}

} // namespace

// The input holds both files: "ship.geo", a zero byte, then "ship.tex".
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int geoFd = memfd_create("geo", 0);
    static const int texFd = memfd_create("tex", 0);
    const uint8_t* split = static_cast<const uint8_t*>(memchr(data, 0, size));
    size_t geoSize = split != nullptr ? static_cast<size_t>(split - data) : size;
    size_t texSize = split != nullptr ? size - geoSize - 1 : 0;
    std::string geo = fill(geoFd, data, geoSize);
    std::string tex = fill(texFd, data + size - texSize, texSize);

    float* vertices = nullptr;
    float* texCoords = nullptr;
    int count = -1;
    float radius = -1.0f;
    if (ShipModel::load(geo.c_str(), tex.c_str(), vertices, texCoords, count, radius) != nullptr)
        abort();
    if (count < 0 || count > mostEntries(geoSize, 3) || count > mostEntries(texSize, 2))
        abort();
    if (!(radius >= 0.0f))
        abort();
    // Every entry the ship draws must be readable in both arrays.
    float sum = 0.0f;
    for (int i = 0; i < 3 * count; ++i)
        sum += vertices[i];
    for (int i = 0; i < 2 * count; ++i)
        sum += texCoords[i];
    volatile float sink = sum;
    (void)sink;
    delete[] vertices;
    delete[] texCoords;
    return 0;
}
