// PngFile: writes an RGBA picture as a PNG file through libpng.
#include "PngFile.h"

#include <png.h>

#include <cstdio>
#include <cstring>

// Checks the buffer size in size_t, where the product does not overflow int, then hands the pixels
// to libpng's simplified API and deletes any partial file on failure.
bool PngFile::write(const std::string& path, int width, int height,
                    const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 tells libpng that the rows are tightly packed.
    const int written = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr);
    png_image_free(&image);
    if (!written)
        std::remove(path.c_str());
    return written != 0;
}
