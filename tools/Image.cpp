// Image: an RGB picture being painted, written out as a 24-bit uncompressed BMP.
#include "Image.h"

#include <cstdint>
#include <cstdio>

namespace {

// Keeps a picture as one row-major array of colours and serialises it to BMP in memory before
// opening the file. Reads and writes of single pixels go through index(), which wraps coordinates,
// so painters may step over an edge freely. writeBmp() checks the dimensions first, then emits
// headers and pixels in file order.
bool isPowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// Lowest byte first whatever the host's byte order: 54 in four bytes becomes 54, 0, 0, 0.
void putLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

} // namespace

// Sides below 1 become 1, so index() never divides by zero. w and h are declared before pixel, so
// they are set by the time its size is computed.
Image::Image(int width, int height)
    : w(width > 0 ? width : 1), h(height > 0 ? height : 1),
      pixel(static_cast<size_t>(w) * static_cast<size_t>(h)) {}

int Image::index(int x, int y) const {
    // The remainder keeps the sign of x, so negatives need the extra step: with w = 256, x = -1
    // stays -1 and then becomes 255.
    x %= w;
    if (x < 0)
        x += w;
    y %= h;
    if (y < 0)
        y += h;
    return y * w + x;
}

Rgb Image::get(int x, int y) const {
    return pixel[static_cast<size_t>(index(x, y))];
}

void Image::set(int x, int y, const Rgb& c) {
    pixel[static_cast<size_t>(index(x, y))] = c;
}

void Image::add(int x, int y, const Rgb& c) {
    pixel[static_cast<size_t>(index(x, y))] += c;
}

bool Image::writeBmp(const std::string& path) const {
    const int bytesPerPixel = 3;
    const int fileHeaderSize = 14;             // bytes
    const int infoHeaderSize = 40;             // bytes
    const std::uint32_t pixelsPerMetre = 2835; // 72 dots per inch
    // Among powers of two, the row test rejects only widths 1 and 2, whose 3 and 6 bytes would
    // need padding.
    if (!isPowerOfTwo(w) || !isPowerOfTwo(h) || (bytesPerPixel * w) % 4 != 0)
        return false;
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(bytesPerPixel * w * h);
    // Pixels start at byte 54; a 256 x 256 picture adds 196608 bytes, 196662 in all.
    const std::uint32_t offset = fileHeaderSize + infoHeaderSize;

    std::vector<std::uint8_t> out;
    out.reserve(offset + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    putLe(out, offset + pixelBytes, 4);
    putLe(out, 0, 4); // reserved
    putLe(out, offset, 4);
    putLe(out, infoHeaderSize, 4);
    putLe(out, static_cast<std::uint32_t>(w), 4);
    putLe(out, static_cast<std::uint32_t>(h), 4); // positive: bottom-up rows
    putLe(out, 1, 2);                             // planes
    putLe(out, 24, 2);                            // bits per pixel
    putLe(out, 0, 4);                             // no compression
    putLe(out, pixelBytes, 4);
    putLe(out, pixelsPerMetre, 4);
    putLe(out, pixelsPerMetre, 4);
    putLe(out, 0, 4); // colours used
    putLe(out, 0, 4); // important colours
    // BMP stores each pixel as blue, green, red.
    for (const Rgb& c : pixel) {
        out.push_back(Rgb::toByte(c.b));
        out.push_back(Rgb::toByte(c.g));
        out.push_back(Rgb::toByte(c.r));
    }

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && written;
}
