// FileBytes: the whole content of a regular file, read in one go so callers can compare it with
// what they read before.
#include "assets/FileBytes.h"

#include <sys/stat.h>

#include <cstdio>

bool FileBytes::read(const char* path, long limit, std::vector<unsigned char>& bytes) {
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    struct stat status;
    bool whole =
        fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= limit;
    if (whole) {
        bytes.resize(static_cast<size_t>(status.st_size));
        whole = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                std::fgetc(file) == EOF;
    }
    std::fclose(file);
    return whole;
}
