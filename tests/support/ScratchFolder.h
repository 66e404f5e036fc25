// ScratchFolder: a temporary folder of a test's own under /tmp, removed with everything in it
// when the folder object goes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

class ScratchFolder {
public:
    // prefix names the test in the folder's name, as in /tmp/kestrion-PREFIX-XXXXXX.
    explicit ScratchFolder(const std::string& prefix) {
        std::string pattern = "/tmp/kestrion-" + prefix + "-XXXXXX";
        if (mkdtemp(&pattern[0]) != nullptr)
            path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string path; // empty if the folder could not be made
};
