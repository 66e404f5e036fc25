// WindowPlace: the game window's size, place and full screen as the player last left them, kept in
// a small TOML file of the player's state folder from one run to the next.
#pragma once

#include <cstdio>
#include <string>

class WindowPlace {
public:
    static const char* const fileName;      // "window.toml", in the state folder's kestrion/
    static constexpr int largest = 32767;   // pixels: the most X takes for a size or a coordinate
    static constexpr int smallest = -32768; // pixels: the least X takes for a coordinate

    int width;       // pixels, the window's drawing area when it is not full screen
    int height;      // pixels
    int left;        // pixels from the screen's left edge to the window's frame, when placed
    int top;         // pixels from the screen's top edge to the window's frame, when placed
    bool placed;     // left and top hold a place; otherwise the window manager chooses one
    bool fullScreen; // the window covered the screen

    // A window of the given size, not placed and not full screen: the one of a first start.
    WindowPlace(int width_, int height_);

    // $XDG_STATE_HOME/kestrion/window.toml, or ~/.local/state/kestrion/window.toml when the
    // variable is unset, empty or not an absolute path; empty when neither it nor HOME says where.
    static std::string path(const char* stateHome, const char* home);

    // Reads the place from the file's text. On a problem (not TOML, a size missing, a value of the
    // wrong kind or beyond what X takes) returns fallback and says what was wrong in problem.
    // Keys it does not know are left alone.
    static WindowPlace parse(const std::string& text, const WindowPlace& fallback,
                             std::string* problem);
    std::string text() const;

    // The place kept in the file at path; fallback, silently, when there is no file yet, and after
    // one line on err when the file cannot be read or is damaged.
    static WindowPlace load(const std::string& path, const WindowPlace& fallback, std::FILE* err);
    // Writes the file whole or not at all (a new file, then renamed over the old one), making its
    // folder; false after one line on err when it cannot.
    bool save(const std::string& path, std::FILE* err) const;

    // The place on a screen of the given size (pixels): the window no larger than the screen, and
    // left to the window manager when its frame's top left corner is off the screen (a monitor
    // unplugged since, a smaller screen).
    WindowPlace fittedTo(int screenWidth, int screenHeight) const;

    bool operator==(const WindowPlace& other) const;
};
