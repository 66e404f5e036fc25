// WindowPlace: the game window's size, place and full screen as the player last left them, kept in
// a small TOML file of the player's state folder from one run to the next.
#include "settings/WindowPlace.h"

#include "core/SafeFile.h"
#include "core/StateFolder.h"

#include <toml++/toml.h>

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

// The place travels as TOML text: text() writes it and parse() reads it back, while save() and
// load() wrap those two with the file work. Reading is all or nothing, since any problem makes
// parse() return the caller's fallback unchanged, and load() then reports that problem in one
// line. whole() vets the four numbers and records only the first thing wrong. fittedTo() works on
// a copy, so a loaded place can be adapted to the screen without altering what was read.
const char* const WindowPlace::fileName = "window.toml";

namespace {

const std::uintmax_t largestFile = 64 * 1024; // bytes; the file the game writes holds a few dozen

// The whole number under key, checked against the range X takes; nullopt when the key is absent.
// A value of another kind or out of range is a problem, unless one was found before it.
std::optional<int> whole(const toml::table& table, const char* key, int least, int most,
                         std::string* problem) {
    const toml::node* node = table.get(key);
    if (node == nullptr)
        return std::nullopt;
    const std::optional<std::int64_t> value = node->value_exact<std::int64_t>();
    if (!value || *value < least || *value > most) {
        if (!problem->empty())
            return std::nullopt;
        const int line = static_cast<int>(node->source().begin.line);
        *problem = "line " + std::to_string(line) + ": " + key + " is not a whole number from " +
                   std::to_string(least) + " to " + std::to_string(most);
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

} // namespace

WindowPlace::WindowPlace(int width_, int height_)
    : width(width_), height(height_), left(0), top(0), placed(false), fullScreen(false) {}

std::string WindowPlace::path(const char* stateHome, const char* home) {
    const std::string folder = StateFolder::path(stateHome, home);
    return folder.empty() ? "" : folder + "/" + fileName;
}

WindowPlace WindowPlace::parse(const std::string& text, const WindowPlace& fallback,
                               std::string* problem) {
    problem->clear();
    toml::parse_result result = toml::parse(text);
    if (!result) {
        const toml::parse_error& error = result.error();
        *problem = "line " + std::to_string(error.source().begin.line) + ": " +
                   std::string(error.description());
        return fallback;
    }
    const toml::table& table = result.table();
    WindowPlace place = fallback;
    const std::optional<int> width = whole(table, "width", 1, largest, problem);
    const std::optional<int> height = whole(table, "height", 1, largest, problem);
    const std::optional<int> x = whole(table, "x", smallest, largest, problem);
    const std::optional<int> y = whole(table, "y", smallest, largest, problem);
    // Absent keys pass whole() without a problem, so they are caught here: both sizes are
    // required, while x and y must come together or not at all.
    if (problem->empty() && !(width && height))
        *problem = "no width and height";
    if (problem->empty() && x.has_value() != y.has_value())
        *problem = x ? "x without y" : "y without x";
    // A file without full_screen keeps the fallback's value.
    if (const toml::node* node = table.get("full_screen")) {
        if (const std::optional<bool> full = node->value_exact<bool>())
            place.fullScreen = *full;
        else if (problem->empty())
            *problem = "line " + std::to_string(node->source().begin.line) +
                       ": full_screen is not true or false";
    }
    if (!problem->empty())
        return fallback;
    // Only an empty problem gets this far, which guarantees that width and height hold values to
    // dereference.
    place.width = *width;
    place.height = *height;
    place.placed = x.has_value();
    place.left = x.value_or(0);
    place.top = y.value_or(0);
    return place;
}

std::string WindowPlace::text() const {
    toml::table table{{"width", width}, {"height", height}};
    // An unplaced window leaves x and y out, and parse() takes their absence as not placed, so
    // that state survives the round trip.
    if (placed) {
        table.insert("x", left);
        table.insert("y", top);
    }
    table.insert("full_screen", fullScreen);
    std::ostringstream out;
    out << "# Kestrion's window as it was when the game last ended: the size of its picture and\n"
           "# the place of its frame, in pixels. The game writes this file each time it ends.\n"
        << table << "\n";
    return out.str();
}

WindowPlace WindowPlace::load(const std::string& path, const WindowPlace& fallback,
                              std::FILE* err) {
    std::error_code error;
    if (path.empty() || !fs::exists(path, error))
        return fallback;
    std::string problem;
    // The size is checked before reading, so an oversized file is never loaded into memory;
    // exactly 64 KiB still passes.
    const std::uintmax_t size = fs::file_size(path, error);
    std::string text;
    if (error)
        problem = error.message();
    else if (size > largestFile)
        problem = "larger than " + std::to_string(largestFile / 1024) + " KiB";
    else {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A failed open leaves the stream failed but not at its end, and errno then supplies the
        // reason.
        if (!in && !in.eof())
            problem = std::strerror(errno);
    }
    WindowPlace place = fallback;
    if (problem.empty())
        place = parse(text, fallback, &problem);
    if (!problem.empty() && err != nullptr)
        std::fprintf(err, "kestrion: %s: %s; the window opens at %d by %d\n", path.c_str(),
                     problem.c_str(), fallback.width, fallback.height);
    return place;
}

bool WindowPlace::save(const std::string& path, std::FILE* err) const {
    // An empty path, which path() gives when no folder is known, fails without a line on err.
    if (path.empty())
        return false;
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    std::string problem = error ? error.message() : "";
    if (problem.empty() && SafeFile::write(path, text(), SafeFile::replace, &problem))
        return true;
    if (err != nullptr)
        std::fprintf(err, "kestrion: cannot keep the window's place in %s: %s\n", path.c_str(),
                     problem.c_str());
    return false;
}

WindowPlace WindowPlace::fittedTo(int screenWidth, int screenHeight) const {
    WindowPlace place = *this;
    if (screenWidth > 0 && place.width > screenWidth)
        place.width = screenWidth;
    if (screenHeight > 0 && place.height > screenHeight)
        place.height = screenHeight;
    // The corner is judged as it was kept, whatever happened to the size. On a screen 1366 wide, a
    // left of 1365 stays placed and 1366 does not. A screen size of 0 or less skips the checks
    // against it, but a negative corner still loses its place.
    if (left < 0 || top < 0 || (screenWidth > 0 && left >= screenWidth) ||
        (screenHeight > 0 && top >= screenHeight))
        place.placed = false;
    return place;
}

// left and top count only when placed, so two unplaced windows with different leftover corners are
// equal.
bool WindowPlace::operator==(const WindowPlace& other) const {
    return width == other.width && height == other.height && placed == other.placed &&
           (!placed || (left == other.left && top == other.top)) && fullScreen == other.fullScreen;
}
