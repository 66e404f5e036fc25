// FileBytes: the whole content of a regular file, read in one go so callers can compare it with
// what they read before.
#include "assets/FileBytes.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace {

// The file open on path when it is a regular file of at most limit bytes, and its size.
FILE* openRegular(const char* path, long limit, size_t& size) {
    // Opening a named pipe would wait for its writer, or take the writer's one connection away
    // from the reader that comes after.
    struct stat named;
    if (stat(path, &named) != 0 || !S_ISREG(named.st_mode))
        return nullptr;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return nullptr;
    struct stat status;
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > limit) {
        std::fclose(file);
        return nullptr;
    }
    size = static_cast<size_t>(status.st_size);
    return file;
}

} // namespace

bool FileBytes::read(const char* path, long limit, std::vector<unsigned char>& bytes) {
    size_t size = 0;
    FILE* file = openRegular(path, limit, size);
    if (file == nullptr)
        return false;
    bytes.resize(size);
    const bool whole = std::fread(bytes.data(), 1, size, file) == size && std::fgetc(file) == EOF;
    std::fclose(file);
    return whole;
}

bool FileBytes::holds(const char* path, const std::vector<unsigned char>& bytes) {
    const size_t pieceSize = 64 * 1024; // bytes compared at a time
    size_t size = 0;
    FILE* file = openRegular(path, static_cast<long>(bytes.size()), size);
    if (file == nullptr)
        return false;
    bool same = size == bytes.size();
    std::vector<unsigned char> piece(pieceSize);
    for (size_t at = 0; same && at < size; at += pieceSize) {
        const size_t n = size - at < pieceSize ? size - at : pieceSize;
        same = std::fread(piece.data(), 1, n, file) == n &&
               std::memcmp(piece.data(), bytes.data() + at, n) == 0;
    }
    same = same && std::fgetc(file) == EOF;
    std::fclose(file);
    return same;
}
