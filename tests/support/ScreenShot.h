// ScreenShot: programs run for their output, and screenshots as RGB pixels.
#pragma once

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

inline void pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

using Clock = std::chrono::steady_clock;

// Runs a program (killed after 10 s, so a stalled X server cannot hang the test) and returns what
// it wrote to standard output.
inline std::string output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(("timeout 10 " + command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

// A screenshot as 8-bit RGB rows from the top down.
struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* at(int x, int y) const {
        return &rgb[(static_cast<size_t>(y) * width + x) * 3];
    }
    bool white(int x, int y) const {
        const unsigned char* p = at(x, y);
        return p[0] >= 230 && p[1] >= 230 && p[2] >= 230;
    }
    int whiteIn(int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                n += white(x, y) ? 1 : 0;
        return n;
    }
};

// Parses binary PPM (P6, maxval 255) as import writes it.
inline Image parsePpm(const std::string& data) {
    Image image;
    std::istringstream in(data);
    std::string magic;
    int maxValue = 0;
    in >> magic >> image.width >> image.height >> maxValue;
    if (magic != "P6" || maxValue != 255 || image.width <= 0 || image.height <= 0)
        return Image();
    in.get(); // the one white-space character before the pixels
    const size_t bytes = static_cast<size_t>(image.width) * image.height * 3;
    image.rgb.resize(bytes);
    in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(bytes));
    if (static_cast<size_t>(in.gcount()) != bytes)
        return Image();
    return image;
}
