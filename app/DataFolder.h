// DataFolder: finds the folder that holds the game's data files and makes it the working directory.
#pragma once

#include <string>
#include <vector>

class DataFolder {
public:
    static const char* const environmentVariable;     // names a data folder chosen by the user
    static const char* const installedFromExecutable; // the install's data folder, relative to
                                                      // the executable's folder
    static const char* const builtFromExecutable;     // the build's data folder, relative to the
                                                      // executable's folder

    // A folder holds the data when it holds any of the game's data files: one with only some of
    // them is still the one meant, and the missing files meet the game's usual fallbacks.
    static bool holdsData(const std::string& folder);

    // The folders tried after the working directory, in order: the environment variable's value
    // (when set and not empty), then the install's and the build's folders next to the executable
    // (when its folder is known).
    static std::vector<std::string> candidates(const char* environmentValue,
                                               const std::string& executableFolder);

    // The folder to change to: empty when the working directory holds the data or no candidate
    // does, so the game then runs where it was started, as it always has.
    static std::string choose(const std::string& workingFolder, const char* environmentValue,
                              const std::string& executableFolder);

    // The folder of the running executable; empty where the system does not tell it.
    static std::string executableFolder();

    // Chooses for this process and changes to the chosen folder; returns it, or empty.
    static std::string enter();
};
