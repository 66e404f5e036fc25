// SafeFile: the one way the game writes a file it keeps: a new file under a unique name, every
// byte written and on the disk, then given the real name in one step.
#include "core/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool SafeFile::write(const std::string& path, const std::string& bytes, Mode mode,
                     std::string* problem) {
    // Beside the real name, on the same file system, unique to this write: two games ending at
    // once each write a file of their own.
    std::vector<char> fresh(path.begin(), path.end());
    const std::string suffix = ".new-XXXXXX";
    fresh.insert(fresh.end(), suffix.begin(), suffix.end());
    fresh.push_back('\0');
    const int fd = ::mkstemp(fresh.data());
    if (fd < 0) {
        *problem = std::strerror(errno);
        return false;
    }
    // mkstemp makes it readable by its owner alone; a kept file is as any other the player owns.
    // The owner always keeps reading and writing it, whatever the mask: the browser's file system
    // reports a mask of 0777, which would leave a file nobody can read again.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t permissions = (0666 & ~mask) | S_IRUSR | S_IWUSR;
    bool ok = ::fchmod(fd, permissions) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok) {
        if (mode == replace)
            ok = ::rename(fresh.data(), path.c_str()) == 0;
        else
            ok = ::link(fresh.data(), path.c_str()) == 0;
        error = errno;
    }
    // After a rename the fresh name is gone; after a link or a failure it goes now.
    if (!ok || mode == neverReplace)
        ::unlink(fresh.data());
    if (!ok)
        *problem =
            error == EEXIST ? "it is there already, and is left as it is" : std::strerror(error);
    return ok;
}
