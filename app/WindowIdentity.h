// WindowIdentity: tells the desktop whose window the game's is: the class that the desktop entry
// names (StartupWMClass), so a taskbar ties the window to the entry, and the game's own icon.
#pragma once

#include <string>
#include <vector>

class WindowIdentity {
public:
    static const char* const instanceName; // "kestrion": WM_CLASS's first part, the program
    static const char* const className;    // "Kestrion": WM_CLASS's second part, which the desktop
                                           // entry names
    // pixels: the largest icon handed over; desktops scale it, and the 256-pixel one would make
    // the property a quarter megabyte for nothing more
    static const int largestIcon = 128;
    static const int largestFile = 1024; // pixels each way: a PNG file claiming more is not read

    // The icon files that lie beside the executable, at the sizes the build makes up to
    // largestIcon: an install's, in its hicolor icon theme, else a build's, in its icon folder.
    static std::vector<std::string> iconFiles(const std::string& executableFolder);

    // Appends the square picture of a PNG file as _NET_WM_ICON holds it: its width, its height,
    // then its pixels row by row from the top, each 0xAARRGGBB, not premultiplied. False, having
    // appended nothing, when the file is missing, not a PNG, not square or larger than
    // largestFile.
    static bool appendIcon(const std::string& file, std::vector<unsigned long>* cardinals);

    // Sets WM_CLASS and _NET_WM_ICON (from iconFiles) on the window of the current GL context:
    // the GLUT window, just made. Without icon files the window keeps the desktop's generic icon.
    static void mark(const std::string& executableFolder);
};
