// DataFolder: finds the folder that holds the game's data files and makes it the working directory.
#include "app/DataFolder.h"

#include "assets/ShipModel.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

// The three values are fixed at build time; the two relative paths come from macros and are joined
// to the executable's folder in candidates.
const char* const DataFolder::environmentVariable = "KESTRION_DATA_DIR";
const char* const DataFolder::installedFromExecutable = KESTRION_DATA_FROM_BINARY;
const char* const DataFolder::builtFromExecutable = KESTRION_BUILD_DATA_FROM_BINARY;

namespace {

// Only the presence of these names is tested, not their contents.
const char* const dataFiles[] = {"stars.bmp",        "fire.bmp",        "neptun.bmp",
                                 "earth.bmp",        "moon.bmp",        "mars.bmp",
                                 "ship_texture.bmp", "photon.bmp",      "explosion.bmp",
                                 ShipModel::geoFile, ShipModel::texFile};

} // namespace

bool DataFolder::holdsData(const std::string& folder) {
    for (const char* name : dataFiles) {
        // With an error_code, a missing or unreadable folder counts as not holding the file
        // instead of throwing.
        std::error_code error;
        if (fs::is_regular_file(fs::path(folder) / name, error))
            return true;
    }
    return false;
}

std::vector<std::string> DataFolder::candidates(const char* environmentValue,
                                                const std::string& executableFolder) {
    std::vector<std::string> out;
    // A variable set to an empty string counts as not set.
    if (environmentValue != nullptr && environmentValue[0] != '\0')
        out.push_back(environmentValue);
    if (!executableFolder.empty()) {
        out.push_back((fs::path(executableFolder) / installedFromExecutable).string());
        out.push_back((fs::path(executableFolder) / builtFromExecutable).string());
    }
    return out;
}

std::string DataFolder::choose(const std::string& workingFolder, const char* environmentValue,
                               const std::string& executableFolder) {
    // The working directory comes first, so data there wins even over the environment variable.
    if (holdsData(workingFolder))
        return "";
    for (const std::string& folder : candidates(environmentValue, executableFolder))
        if (holdsData(folder))
            return folder;
    return "";
}

std::string DataFolder::executableFolder() {
    std::error_code error;
    // This link is Linux's path to the running program. Where it cannot be read, the result is
    // empty and candidates leaves out both folders beside the executable.
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : executable.parent_path().string();
}

// Changes the directory of the whole process, so relative paths used afterwards resolve against
// the new folder; CommandLine::anchorFiles keeps the player's own file names clear of that.
std::string DataFolder::enter() {
    const std::string folder = choose(".", std::getenv(environmentVariable), executableFolder());
    std::error_code error;
    if (!folder.empty())
        fs::current_path(folder, error);
    // A failed change also returns empty, so a non-empty result means the folder was really
    // entered.
    return error ? std::string() : folder;
}
