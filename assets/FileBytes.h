// FileBytes: the whole content of a regular file, read in one go so callers can compare it with
// what they read before.
#pragma once

#include <vector>

class FileBytes {
public:
    // Reads all of path into bytes when it is a regular file of at most limit bytes that keeps
    // its size while it is read; returns false, with bytes unspecified, otherwise.
    static bool read(const char* path, long limit, std::vector<unsigned char>& bytes);

    // Whether path is a regular file that holds exactly bytes. Compares piece by piece, so a
    // large file is checked without a buffer as large as itself.
    static bool holds(const char* path, const std::vector<unsigned char>& bytes);
};
