// PictureFile: a picture of the game's window kept as a PNG file, written whole or not at all.
#include "app/PictureFile.h"

#include "core/PictureFolder.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The PNG file's bytes; empty when the pixels are no picture (no area, or too few bytes).
std::vector<unsigned char> encode(const PictureFile::Pixels& pixels) {
    const size_t rowBytes = static_cast<size_t>(pixels.width) * 3;
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgb.size() < rowBytes * static_cast<size_t>(pixels.height))
        return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.width);
    image.height = static_cast<png_uint_32>(pixels.height);
    image.format = PNG_FORMAT_RGB;
    // A negative stride starts at the last row given and walks back: GL's bottom row goes last.
    const png_int_32 stride = -static_cast<png_int_32>(rowBytes);
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, pixels.rgb.data(), stride, nullptr))
        return {};
    std::vector<unsigned char> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.rgb.data(), stride,
                                   nullptr)) {
        png_image_free(&image);
        return {};
    }
    bytes.resize(size);
    return bytes;
}

std::string because(int error) {
    return std::strerror(error);
}

// Writes bytes into a file of folder made for them, under a name no other file has; returns its
// path, or empty with the problem.
std::string writeFresh(const std::string& folder, const std::vector<unsigned char>& bytes,
                       std::string* problem) {
    const int tries = 100;
    std::string fresh;
    int fd = -1;
    for (int i = 0; i < tries && fd < 0; ++i) {
        fresh = folder + "/.kestrion-picture-" + std::to_string(getpid()) + "-" +
                std::to_string(i) + ".new";
        fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        *problem = "cannot write in " + folder + ": " + because(errno);
        return "";
    }
    bool written = true;
    for (size_t done = 0; written && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        done += written ? static_cast<size_t>(n) : 0;
    }
    written = written && fsync(fd) == 0;
    const int writeError = errno;
    if (close(fd) != 0 && written) {
        written = false;
        *problem = "cannot write " + fresh + ": " + because(errno);
    } else if (!written) {
        *problem = "cannot write " + fresh + ": " + because(writeError);
    }
    if (!written) {
        unlink(fresh.c_str());
        return "";
    }
    return fresh;
}

} // namespace

bool PictureFile::write(const std::string& path, const Pixels& pixels, std::string* problem) {
    const std::vector<unsigned char> bytes = encode(pixels);
    if (bytes.empty()) {
        *problem = "the window gave no picture";
        return false;
    }
    const fs::path folder = fs::path(path).parent_path();
    const std::string fresh = writeFresh(folder.empty() ? "." : folder.string(), bytes, problem);
    if (fresh.empty())
        return false;
    if (std::rename(fresh.c_str(), path.c_str()) != 0) {
        *problem = "cannot write " + path + ": " + because(errno);
        unlink(fresh.c_str());
        return false;
    }
    return true;
}

std::string PictureFile::writeNew(const std::string& folder, std::time_t taken,
                                  const Pixels& pixels, std::string* problem) {
    if (folder.empty()) {
        *problem = "neither XDG_PICTURES_DIR nor HOME names a folder for pictures";
        return "";
    }
    const std::vector<unsigned char> bytes = encode(pixels);
    if (bytes.empty()) {
        *problem = "the window gave no picture";
        return "";
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error)) {
        *problem = "cannot make the folder " + folder + ": " +
                   (error ? error.message() : std::string("a file is in the way"));
        return "";
    }
    const std::string fresh = writeFresh(folder, bytes, problem);
    if (fresh.empty())
        return "";
    // A link, unlike a rename, never replaces a file of the same name: one that is there takes
    // the next number. A file system without links gets a rename that refuses to replace.
    const int mostPerSecond = 1000;
    std::string path;
    int failure = 0;
    for (int number = 1; number <= mostPerSecond; ++number) {
        path = folder + "/" + PictureFolder::name(taken, number);
        int made = link(fresh.c_str(), path.c_str());
        failure = made == 0 ? 0 : errno;
        if (made != 0 && failure != EEXIST) {
            made = renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
            failure = made == 0 ? 0 : errno;
        }
        if (failure != EEXIST)
            break;
    }
    unlink(fresh.c_str());
    if (failure != 0) {
        *problem = "cannot write " + path + ": " + because(failure);
        return "";
    }
    return path;
}
