// SafeFile: the one way the game writes a file it keeps: a new file under a unique name, every
// byte written and on the disk, then given the real name in one step.
#pragma once

#include <string>

class SafeFile {
public:
    enum Mode {
        replace,     // the new file takes the place of any file of that name (a rename)
        neverReplace // an existing file of that name is left as it is and the write fails
    };

    // Writes bytes to path (its folder must exist). Returns false with *problem set (a few words:
    // the system's reason) when anything fails; the file at path is then as it was, and no
    // temporary file is left behind. neverReplace uses a link, which no race can turn into an
    // overwrite; a file system without links fails rather than risk it.
    static bool write(const std::string& path, const std::string& bytes, Mode mode,
                      std::string* problem);
};
