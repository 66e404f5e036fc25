// PictureFolder: where the pictures the player takes of the game (the picture key) are kept.
#include "core/PictureFolder.h"

#include "core/TimeText.h"

std::string PictureFolder::path(const char* picturesDir, const char* home) {
    if (picturesDir != nullptr && picturesDir[0] == '/')
        return std::string(picturesDir) + "/Kestrion";
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/Pictures/Kestrion";
    return "";
}

std::string PictureFolder::name(std::time_t taken, int number) {
    // Names sort as their times do, as the replays' do.
    return TimeText::fileStamp(taken) + (number > 1 ? "-" + std::to_string(number) : "") + ".png";
}

std::string PictureFolder::shown(const std::string& path, const char* home) {
    std::string folder = home != nullptr ? home : "";
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.size() > 1 && path.size() > folder.size() &&
        path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/')
        return "~" + path.substr(folder.size());
    return path;
}
