// Fuzz target: the image reader on arbitrary bytes, both from memory and from a file.
#include "assets/BitmapFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// GL's largest texture side under llvmpipe, so that only the reader's own rule keeps a few bytes
// from claiming a giant picture.
const int maxSide = 16384; // pixels
// Decoded bytes per stored byte at most: 1 bit becomes 3 bytes, rows padded on both sides.
const long mostGrowth = 32;

struct Result {
    int width = -1;
    int height = -1;
    bool fallback = false;
    int alignment = 0;
    int byteCount = 0;
    const unsigned char* pixels = nullptr;
};

Result inspect(BitmapFile& bitmap, int width, int height, size_t size) {
    Result r{
        width, height, bitmap.fallback, bitmap.rowAlignment, bitmap.byteCount, bitmap.readPixels()};
    if (r.width < 1 || r.height < 1 || r.width > maxSide || r.height > maxSide)
        abort();
    if (r.alignment != 1 && r.alignment != 4)
        abort();
    // Every byte that GL reads for a picture of this size must lie in the buffer.
    long stride = (3L * r.width + r.alignment - 1) / r.alignment * r.alignment;
    if (r.byteCount < (r.height - 1) * stride + 3L * r.width)
        abort();
    // A decoded picture costs what the file holds, and one row more.
    if (!r.fallback && r.byteCount > mostGrowth * static_cast<long>(size) + stride)
        abort();
    return r;
}

// A file in memory that the reader opens by name like any other.
const std::string& scratchFile() {
    static int fd = memfd_create("bitmap", 0);
    static std::string path = "/proc/self/fd/" + std::to_string(fd);
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int width = 0;
    int height = 0;
    BitmapFile fromMemory(data, size, width, height, maxSide);
    Result a = inspect(fromMemory, width, height, size);

    const std::string& path = scratchFile();
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr || fwrite(data, 1, size, f) != size || fclose(f) != 0)
        abort();
    BitmapFile fromFile(path.c_str(), width, height, maxSide);
    Result b = inspect(fromFile, width, height, size);

    // Both ways of reading must agree byte for byte.
    if (a.width != b.width || a.height != b.height || a.fallback != b.fallback ||
        a.alignment != b.alignment || a.byteCount != b.byteCount ||
        memcmp(a.pixels, b.pixels, static_cast<size_t>(a.byteCount)) != 0)
        abort();
    return 0;
}
