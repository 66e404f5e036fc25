// PngFile: writes an RGBA picture as a PNG file through libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PngFile {
public:
    // rgba holds width x height pixels of four bytes, top row first, alpha not premultiplied.
    // False (and no file) when the sizes do not match or the file cannot be written.
    static bool write(const std::string& path, int width, int height,
                      const std::vector<std::uint8_t>& rgba);
};
