// BitmapBytes: small image files built byte by byte for the reader's tests.
#pragma once

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

inline void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// A BMP file; the fields left at their defaults make a plain 24-bit one.
struct Bmp {
    int32_t width;
    int32_t height;
    Bytes data;               // pixel bytes as stored
    uint32_t infoSize = 40;   // bytes
    int64_t sizeImage = -1;   // -1: the length of data
    uint16_t bitCount = 24;   // bits per pixel
    uint32_t compression = 0; // 0: none
    int64_t dataOffset = -1;  // -1: right after the headers

    Bytes bytes() const {
        // Room for the 40-byte header fields even when the header claims to be shorter.
        Bytes b(infoSize > 40 ? 14 + infoSize : 54, 0);
        uint32_t offset = dataOffset >= 0 ? uint32_t(dataOffset) : uint32_t(b.size());
        b[0] = 'B';
        b[1] = 'M';
        put32(b, 2, uint32_t(14 + infoSize + data.size()));
        put32(b, 10, offset);
        put32(b, 14, infoSize);
        put32(b, 18, uint32_t(width));
        put32(b, 22, uint32_t(height));
        b[26] = 1;
        b[28] = static_cast<unsigned char>(bitCount);
        b[29] = static_cast<unsigned char>(bitCount >> 8);
        put32(b, 30, compression);
        put32(b, 34, uint32_t(sizeImage >= 0 ? sizeImage : int64_t(data.size())));
        b.resize(offset > b.size() ? offset : b.size(), 0);
        b.insert(b.end(), data.begin(), data.end());
        return b;
    }
};

// The headerless layout: 12 ignored bytes, big-endian width and height, 2 ignored bytes.
inline Bytes raw(int width, int height, const Bytes& data) {
    Bytes b = {'X', 'Y', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    b.push_back(static_cast<unsigned char>(width >> 8));
    b.push_back(static_cast<unsigned char>(width));
    b.push_back(static_cast<unsigned char>(height >> 8));
    b.push_back(static_cast<unsigned char>(height));
    b.push_back(0xEE);
    b.push_back(0xEE);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

inline Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A 3 x 2 picture: its rows take 9 bytes, so BMP rows carry 3 bytes of padding.
// Stored bottom row first, pixels blue, green, red.
const Bytes bottomRowBgr = {0x01, 0x02, 0x03, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23};
const Bytes topRowBgr = {0x31, 0x32, 0x33, 0x41, 0x42, 0x43, 0x51, 0x52, 0x53};
const Bytes padding = {0xA0, 0xA1, 0xA2};
const Bytes bottomRowRgb = {0x03, 0x02, 0x01, 0x13, 0x12, 0x11, 0x23, 0x22, 0x21};
const Bytes topRowRgb = {0x33, 0x32, 0x31, 0x43, 0x42, 0x41, 0x53, 0x52, 0x51};

// The 3 x 2 picture as a padded BMP, and as GL receives it: bottom row first, rows of 12 bytes.
const Bmp paddedBmp = {3, 2, join({bottomRowBgr, padding, topRowBgr, padding})};
const Bytes paddedRgb = join({bottomRowRgb, padding, topRowRgb, padding});

// The picture given for files that give none: a 2 x 2 magenta and grey check in rows of 8 bytes.
const Bytes fallbackPixels = {255, 0, 255, 128, 128, 128, 0, 0, 128, 128, 128, 255, 0, 255, 0, 0};
