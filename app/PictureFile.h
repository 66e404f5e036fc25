// PictureFile: a picture of the game's window kept as a PNG file, written whole or not at all.
#pragma once

#include <ctime>
#include <string>
#include <vector>

class PictureFile {
public:
    // A window's pixels as GL reads them: 8-bit RGB, the bottom row first, rows without padding.
    struct Pixels {
        int width = 0;  // pixels
        int height = 0; // pixels
        std::vector<unsigned char> rgb;
    };

    // Writes the pixels, the top row first as a PNG has it, to path, replacing a file there only
    // once the new one is whole. False with a few words of the problem when it cannot.
    static bool write(const std::string& path, const Pixels& pixels, std::string* problem);

    // Writes the pixels as a new file of folder (made with its parents when missing), named after
    // the time taken (PictureFolder::name) with the first number not taken yet: it never replaces
    // a file. Returns the new file's path, or empty with a few words of the problem.
    static std::string writeNew(const std::string& folder, std::time_t taken, const Pixels& pixels,
                                std::string* problem);
};
