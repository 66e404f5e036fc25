// WindowIdentity: tells the desktop whose window the game's is: the class that the desktop entry
// names (StartupWMClass), so a taskbar ties the window to the entry, and the game's own icon.
#include "app/WindowIdentity.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

const char* const WindowIdentity::instanceName = "kestrion";
const char* const WindowIdentity::className = "Kestrion";

namespace {

// Where the icons lie from the executable's folder, as packaging/ installs them
// (hicolor/NxN/apps/kestrion.png) and as tools/ makes them in a build (kestrion-N.png).
const char* const installedFromExecutable = KESTRION_ICONS_FROM_BINARY;
const char* const builtFromExecutable = KESTRION_BUILD_ICONS_FROM_BINARY;
const char* const builtSizes = KESTRION_ICON_SIZES; // pixels, separated by commas

} // namespace

std::vector<std::string> WindowIdentity::iconFiles(const std::string& executableFolder) {
    std::vector<int> sizes;
    std::istringstream list(builtSizes);
    for (std::string size; std::getline(list, size, ',');)
        if (std::stoi(size) <= largestIcon)
            sizes.push_back(std::stoi(size));
    std::vector<std::string> files;
    if (executableFolder.empty())
        return files;
    const fs::path installed = fs::path(executableFolder) / installedFromExecutable;
    const fs::path built = fs::path(executableFolder) / builtFromExecutable;
    for (const fs::path& folder : {installed, built}) {
        for (int size : sizes) {
            const std::string side = std::to_string(size);
            const fs::path file = folder == installed
                                      ? folder / (side + "x" + side) / "apps" / "kestrion.png"
                                      : folder / ("kestrion-" + side + ".png");
            std::error_code error;
            if (fs::is_regular_file(file, error))
                files.push_back(file.string());
        }
        if (!files.empty())
            break;
    }
    return files;
}

bool WindowIdentity::appendIcon(const std::string& file, std::vector<unsigned long>* cardinals) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return false;
    const png_uint_32 side = image.width;
    if (side == 0 || side > static_cast<png_uint_32>(largestFile) || image.height != side) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_ARGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    cardinals->reserve(cardinals->size() + 2 + side * side);
    cardinals->push_back(side);
    cardinals->push_back(side);
    for (size_t i = 0; i < pixels.size(); i += 4)
        cardinals->push_back(static_cast<unsigned long>(pixels[i]) << 24 |
                             static_cast<unsigned long>(pixels[i + 1]) << 16 |
                             static_cast<unsigned long>(pixels[i + 2]) << 8 | pixels[i + 3]);
    return true;
}

void WindowIdentity::mark(const std::string& executableFolder) {
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (display == nullptr || window == None)
        return;
    // freeglut maps the window before it returns it, so these arrive just after the window
    // manager first looked; the window managers of the common desktops read both again when
    // they change.
    char name[16], kind[16];
    std::strncpy(name, instanceName, sizeof name - 1);
    std::strncpy(kind, className, sizeof kind - 1);
    name[sizeof name - 1] = kind[sizeof kind - 1] = '\0';
    XClassHint hint;
    hint.res_name = name;
    hint.res_class = kind;
    XSetClassHint(display, window, &hint);

    std::vector<unsigned long> icon;
    for (const std::string& file : iconFiles(executableFolder))
        appendIcon(file, &icon);
    if (!icon.empty())
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL,
                        32, PropModeReplace, reinterpret_cast<const unsigned char*>(icon.data()),
                        static_cast<int>(icon.size()));
    XFlush(display);
}
