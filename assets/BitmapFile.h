// BitmapFile: a short-lived reader that turns one image file into RGB rows ready for a GL upload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

class BitmapFile {
public:
    FILE* file;            // the image file; null when it could not be opened or bytes were given
    unsigned char* pixels; // owned RGB rows, first row = texture row 0; null until readPixels
    int byteCount;         // bytes in pixels, every byte the upload reads, bytes
    int rowAlignment;      // unpack alignment the rows of pixels are laid out for, bytes
    bool fallback;         // true when the file gave no usable picture and pixels hold the fallback

    // The picture given for files that cannot be opened or decoded: a 2 x 2 magenta and grey check.
    static const int fallbackSide = 2; // pixels

    // Opens fileName and parses its header; width and height receive the size of the picture that
    // readPixels will make. Sides beyond maxSide (pixels) are refused in favour of the fallback.
    BitmapFile(const char* fileName, int& width, int& height, int maxSide);
    // The same over bytes already in memory, which must outlive this object.
    BitmapFile(const unsigned char* data, size_t size, int& width, int& height, int maxSide);
    ~BitmapFile();
    BitmapFile(const BitmapFile&) = delete;
    BitmapFile& operator=(const BitmapFile&) = delete;

    // Decodes the pixel data into RGB rows; the buffer stays owned by this object.
    unsigned char* readPixels();

private:
    enum class Layout { fallback, bmp, raw };

    const unsigned char* memory; // the bytes when constructed from memory
    uint64_t size;               // length of the file, bytes
    Layout layout;
    int imageWidth;                // pixels
    int imageHeight;               // pixels
    bool topDown;                  // the first stored row is the top of the picture
    int bitCount;                  // bits per stored pixel
    uint64_t pixelOffset;          // offset of the first pixel byte in the file, bytes
    uint64_t sourceStride;         // stored bytes per row, padding included
    uint32_t masks[3];             // red, green and blue bit masks of 16 and 32 bit pixels
    unsigned char palette[256][3]; // red, green, blue of each palette index

    void parseHeader(int maxSide);
    bool parseBmp(int maxSide);
    bool parseRaw(int maxSide);
    void readPalette(uint64_t offset, int count, int entrySize);
    // Copies n bytes at offset into dest; bytes past the end of the file become 0.
    void fetch(uint64_t offset, unsigned char* dest, size_t n);
    void convertRow(const unsigned char* source, unsigned char* row) const;
    void makeFallbackPixels();
};
