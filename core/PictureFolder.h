// PictureFolder: where the pictures the player takes of the game (the picture key) are kept.
#pragma once

#include <ctime>
#include <string>

class PictureFolder {
public:
    // $XDG_PICTURES_DIR/Kestrion, or ~/Pictures/Kestrion when the variable is unset, empty or not
    // an absolute path; empty when neither it nor HOME says where.
    static std::string path(const char* picturesDir, const char* home);

    // The name of a picture taken at the given time, local time: "2026-12-16_11-42-07.png", and
    // for number 2 and on, "2026-12-16_11-42-07-2.png", for a second picture of the same second.
    static std::string name(std::time_t taken, int number);

    // The path as the display shows it: the home folder's part as "~".
    static std::string shown(const std::string& path, const char* home);
};
