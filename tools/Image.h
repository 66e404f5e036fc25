// Image: an RGB picture being painted, written out as a 24-bit uncompressed BMP.
#pragma once

#include "Rgb.h"

#include <string>
#include <vector>

class Image {
public:
    // Row y = 0 is the first row stored in the file, which the game's reader makes texture row t =
    // 0.
    Image(int width, int height);

    int width() const { return w; }
    int height() const { return h; }
    // Coordinates wrap around both edges, so painting across an edge continues on the other side.
    Rgb get(int x, int y) const;
    void set(int x, int y, const Rgb& c);
    void add(int x, int y, const Rgb& c);

    // Power-of-two sides whose rows need no padding; false (and no file) otherwise or on an I/O
    // error.
    bool writeBmp(const std::string& path) const;

private:
    int index(int x, int y) const;

    int w;                  // pixels
    int h;                  // pixels
    std::vector<Rgb> pixel; // row after row, from row 0
};
