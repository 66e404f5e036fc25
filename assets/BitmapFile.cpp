// BitmapFile: a short-lived reader that turns one image file into RGB rows ready for a GL upload.
#include "assets/BitmapFile.h"

#include <climits>
#include <cstring>
#include <vector>

namespace {

const uint64_t fileHeaderSize = 14;     // bytes of the BMP file header
const uint32_t coreHeaderSize = 12;     // bytes of the oldest info header, with 16-bit sides
const uint32_t shortestInfoHeader = 16; // bytes holding width, height, planes and bit count
const uint32_t infoHeaderSize = 40;     // bytes of info header fields this reader looks at
const uint32_t largestInfoHeader = 124; // bytes of the newest info header
const uint64_t maskOffset = 54;         // where the red, green and blue masks start, bytes
const uint64_t rawHeaderSize = 18;      // bytes before the pixels of the headerless layout
const int glRowAlignment = 4;           // GL's default unpack alignment, bytes
const int tightRowAlignment = 1;        // bytes; rows of the headerless layout are not padded
const uint32_t noCompression = 0;
const uint32_t bitFields = 3;
const uint32_t alphaBitFields = 6;

uint32_t le16(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int64_t signed32(uint32_t v) {
    return v >= 0x80000000u ? int64_t(v) - 0x100000000LL : int64_t(v);
}

// Bytes of one RGB row as GL reads it under the given unpack alignment.
uint64_t rgbStride(uint64_t width, int alignment) {
    uint64_t bytes = 3 * width;
    return (bytes + alignment - 1) / alignment * alignment;
}

// Scales the field that mask selects in value to 0..255, whatever the field's width.
unsigned char scaleChannel(uint32_t value, uint32_t mask) {
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    uint64_t top = mask >> shift;
    uint64_t field = (value & mask) >> shift;
    return static_cast<unsigned char>((field * 255 + top / 2) / top);
}

} // namespace

BitmapFile::BitmapFile(const char* fileName, int& width, int& height, int maxSide)
    : file(nullptr), pixels(nullptr), byteCount(0), rowAlignment(glRowAlignment), fallback(true),
      memory(nullptr), size(0) {
    file = fopen(fileName, "rb");
    if (file != nullptr && fseek(file, 0, SEEK_END) == 0) {
        long length = ftell(file);
        size = length > 0 ? static_cast<uint64_t>(length) : 0;
    }
    parseHeader(maxSide);
    width = imageWidth;
    height = imageHeight;
}

BitmapFile::BitmapFile(const unsigned char* data, size_t size_, int& width, int& height,
                       int maxSide)
    : file(nullptr), pixels(nullptr), byteCount(0), rowAlignment(glRowAlignment), fallback(true),
      memory(data), size(data != nullptr ? size_ : 0) {
    parseHeader(maxSide);
    width = imageWidth;
    height = imageHeight;
}

BitmapFile::~BitmapFile() {
    if (file != nullptr)
        fclose(file);
    delete[] pixels;
}

void BitmapFile::fetch(uint64_t offset, unsigned char* dest, size_t n) {
    size_t got = 0;
    if (offset < size) {
        size_t available = static_cast<size_t>(size - offset < n ? size - offset : n);
        if (memory != nullptr) {
            memcpy(dest, memory + offset, available);
            got = available;
        } else if (file != nullptr && fseek(file, static_cast<long>(offset), SEEK_SET) == 0) {
            got = fread(dest, 1, available, file);
        }
    }
    memset(dest + got, 0, n - got);
}

void BitmapFile::parseHeader(int maxSide) {
    memset(masks, 0, sizeof masks);
    memset(palette, 0, sizeof palette);
    unsigned char magic[2];
    fetch(0, magic, sizeof magic);
    bool decodable;
    if (size >= 2 && magic[0] == 'B' && magic[1] == 'M') {
        layout = Layout::bmp;
        decodable = parseBmp(maxSide);
    } else {
        layout = Layout::raw;
        decodable = parseRaw(maxSide);
    }
    // A picture the file does not nearly hold is refused, so that a few bytes claiming a giant
    // picture cannot cost a giant buffer: the memory of a decoded picture stays within a fixed
    // multiple of the file's length. A file that ends within its last row still decodes, the
    // missing bytes 0.
    if (decodable) {
        uint64_t stored = size > pixelOffset ? size - pixelOffset : 0; // pixel bytes held, bytes
        if (uint64_t(imageHeight) - 1 > stored / sourceStride)
            decodable = false;
    }
    // The whole buffer must be countable in byteCount.
    if (decodable && rgbStride(imageWidth, rowAlignment) * imageHeight > uint64_t(INT_MAX))
        decodable = false;
    if (!decodable) {
        layout = Layout::fallback;
        imageWidth = fallbackSide;
        imageHeight = fallbackSide;
        rowAlignment = glRowAlignment;
    }
    fallback = !decodable;
    byteCount = static_cast<int>(rgbStride(imageWidth, rowAlignment) * imageHeight);
}

bool BitmapFile::parseBmp(int maxSide) {
    unsigned char header[fileHeaderSize + largestInfoHeader];
    fetch(0, header, sizeof header);
    uint32_t infoSize = le32(header + fileHeaderSize);
    // A size too small to name any header is a writer's slip, not a reason to refuse the
    // picture: the plain 40-byte header is read, as readers of this format do.
    if (infoSize != coreHeaderSize && infoSize < shortestInfoHeader)
        infoSize = infoHeaderSize;
    uint32_t usedInfo = infoSize < infoHeaderSize ? infoSize : infoHeaderSize;
    if (size < fileHeaderSize + usedInfo)
        return false;
    pixelOffset = le32(header + 10);

    int64_t w, h;
    uint32_t compression = noCompression;
    uint32_t colorsUsed = 0;
    int paletteEntrySize;
    const unsigned char* info = header + fileHeaderSize;
    if (infoSize == coreHeaderSize) {
        w = le16(info + 4);
        h = le16(info + 6);
        bitCount = static_cast<int>(le16(info + 10));
        paletteEntrySize = 3;
    } else {
        // Shortened headers leave their missing fields at zero.
        unsigned char fields[infoHeaderSize] = {};
        memcpy(fields, info, usedInfo);
        w = signed32(le32(fields + 4));
        h = signed32(le32(fields + 8));
        bitCount = static_cast<int>(le16(fields + 14));
        compression = le32(fields + 16);
        colorsUsed = le32(fields + 32);
        paletteEntrySize = 4;
    }
    topDown = h < 0;
    if (topDown)
        h = -h;
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide)
        return false;
    imageWidth = static_cast<int>(w);
    imageHeight = static_cast<int>(h);

    switch (bitCount) {
    case 1:
    case 2:
    case 4:
    case 8: {
        if (compression != noCompression)
            return false;
        uint32_t entries = 1u << bitCount;
        if (colorsUsed > 0 && colorsUsed < entries)
            entries = colorsUsed;
        readPalette(fileHeaderSize + infoSize, static_cast<int>(entries), paletteEntrySize);
        break;
    }
    case 24:
        if (compression != noCompression)
            return false;
        break;
    case 16:
    case 32:
        if (compression == noCompression) {
            masks[0] = bitCount == 16 ? 0x7C00u : 0xFF0000u;
            masks[1] = bitCount == 16 ? 0x03E0u : 0x00FF00u;
            masks[2] = bitCount == 16 ? 0x001Fu : 0x0000FFu;
        } else if ((compression == bitFields || compression == alphaBitFields) &&
                   infoSize != coreHeaderSize) {
            unsigned char bytes[12];
            fetch(maskOffset, bytes, sizeof bytes);
            for (int i = 0; i < 3; ++i)
                masks[i] = le32(bytes + 4 * i);
        } else {
            return false;
        }
        break;
    default:
        return false;
    }
    sourceStride = (uint64_t(imageWidth) * bitCount + 31) / 32 * 4;
    rowAlignment = glRowAlignment;
    return true;
}

bool BitmapFile::parseRaw(int maxSide) {
    if (size < rawHeaderSize)
        return false;
    unsigned char sides[4];
    fetch(12, sides, sizeof sides);
    int w = 256 * sides[0] + sides[1];
    int h = 256 * sides[2] + sides[3];
    if (w == 0 || h == 0 || w > maxSide || h > maxSide)
        return false;
    imageWidth = w;
    imageHeight = h;
    topDown = false;
    bitCount = 24;
    pixelOffset = rawHeaderSize;
    sourceStride = 3 * uint64_t(w);
    rowAlignment = tightRowAlignment;
    return true;
}

void BitmapFile::readPalette(uint64_t offset, int count, int entrySize) {
    memset(palette, 0, sizeof palette);
    unsigned char bytes[256 * 4];
    fetch(offset, bytes, static_cast<size_t>(count * entrySize));
    for (int i = 0; i < count; ++i) {
        palette[i][0] = bytes[i * entrySize + 2];
        palette[i][1] = bytes[i * entrySize + 1];
        palette[i][2] = bytes[i * entrySize];
    }
}

unsigned char* BitmapFile::readPixels() {
    if (pixels != nullptr)
        return pixels;
    if (layout == Layout::fallback) {
        makeFallbackPixels();
        return pixels;
    }
    // Bytes the file does not hold stay 0.
    pixels = new unsigned char[byteCount]();
    uint64_t stride = rgbStride(imageWidth, rowAlignment);
    std::vector<unsigned char> source(sourceStride);
    for (int i = 0; i < imageHeight; ++i) {
        uint64_t offset = pixelOffset + i * sourceStride;
        if (offset >= size)
            break;
        fetch(offset, source.data(), source.size());
        int row = topDown ? imageHeight - 1 - i : i;
        convertRow(source.data(), pixels + row * stride);
    }
    return pixels;
}

void BitmapFile::convertRow(const unsigned char* source, unsigned char* row) const {
    if (bitCount == 24) {
        // Padding bytes are copied as stored; only whole pixels exchange blue and red.
        memcpy(row, source, static_cast<size_t>(sourceStride));
        for (int x = 0; x < imageWidth; ++x) {
            unsigned char blue = row[3 * x];
            row[3 * x] = row[3 * x + 2];
            row[3 * x + 2] = blue;
        }
        return;
    }
    for (int x = 0; x < imageWidth; ++x) {
        unsigned char* out = row + 3 * x;
        if (bitCount <= 8) {
            int bit = x * bitCount;
            int shift = 8 - bitCount - bit % 8;
            int index = (source[bit / 8] >> shift) & ((1 << bitCount) - 1);
            memcpy(out, palette[index], 3);
        } else {
            uint32_t value = bitCount == 16 ? le16(source + 2 * x) : le32(source + 4 * x);
            for (int c = 0; c < 3; ++c)
                out[c] = scaleChannel(value, masks[c]);
        }
    }
}

void BitmapFile::makeFallbackPixels() {
    static const unsigned char magenta[3] = {255, 0, 255};
    static const unsigned char grey[3] = {128, 128, 128};
    pixels = new unsigned char[byteCount]();
    uint64_t stride = rgbStride(fallbackSide, glRowAlignment);
    for (int y = 0; y < fallbackSide; ++y)
        for (int x = 0; x < fallbackSide; ++x)
            memcpy(pixels + y * stride + 3 * x, (x + y) % 2 == 0 ? magenta : grey, 3);
}
