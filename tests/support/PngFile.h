// PngFile: a PNG file read back as 8-bit RGB rows from the top down, as libpng decodes it.
#pragma once

#include "support/ScreenShot.h"

#include <png.h>

#include <cstring>
#include <string>

// An Image without pixels when the file is no PNG that libpng reads whole.
inline Image readPng(const std::string& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return Image();
    png.format = PNG_FORMAT_RGB;
    Image image;
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        return Image();
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    return image;
}
