// ScreenShot: programs run for their output, and screenshots as RGB pixels.
#pragma once

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

inline void pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

using Clock = std::chrono::steady_clock;

// Whether the condition comes to hold, asked every 100 ms, within the given time. Tests wait for
// what they look for instead of a fixed while, which a loaded machine can outlast.
template <typename Condition> bool waitUntil(Condition condition, int seconds = 10) {
    const auto giveUp = Clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        if (condition())
            return true;
        if (Clock::now() >= giveUp)
            return false;
        pause(100);
    }
}

// A whole file as text; empty if it cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a program (killed after the given seconds, so a stalled X server cannot hang the test) and
// returns what it wrote to standard output.
inline std::string output(const std::string& command, int seconds = 10) {
    std::string out;
    FILE* pipe =
        popen(("timeout " + std::to_string(seconds) + " " + command + " 2>/dev/null").c_str(), "r");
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
