// ReplayWriter: writes one replay file as the game runs, each frame on disk once it has been
// played.
#include "replay/ReplayWriter.h"

#include "replay/ReplayFormat.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

ReplayWriter::ReplayWriter() : fd(-1) {}

ReplayWriter::~ReplayWriter() {
    close();
}

bool ReplayWriter::open(const std::string& path_, const ReplayHeader& header) {
    close();
    path = path_;
    const int mode = 0644; // the player's file, readable by others like any saved game
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        problem = std::strerror(errno);
        return false;
    }
    return write(header.encode());
}

bool ReplayWriter::isOpen() const {
    return fd >= 0;
}

bool ReplayWriter::frame(std::uint64_t milliseconds, const std::vector<unsigned char>& keyChanges) {
    std::string record;
    const bool keys = !keyChanges.empty();
    ReplayFormat::putNumber(record, milliseconds << ReplayFormat::kindBits |
                                        (keys ? ReplayFormat::frameWithKeys : ReplayFormat::frame));
    if (keys) {
        // 1 to 256 codes, stored as the count less one.
        record.push_back(static_cast<char>(keyChanges.size() - 1));
        record.append(keyChanges.begin(), keyChanges.end());
    }
    return write(record);
}

bool ReplayWriter::checkpoint(std::uint64_t frames, std::uint64_t stateHash) {
    std::string record;
    ReplayFormat::putNumber(record, frames << ReplayFormat::kindBits | ReplayFormat::checkpoint);
    ReplayFormat::putBytes(record, stateHash, 8);
    return write(record);
}

std::string ReplayWriter::endRecord(std::uint64_t frames, std::uint64_t stateHash) {
    std::string record;
    ReplayFormat::putNumber(record, frames << ReplayFormat::kindBits | ReplayFormat::end);
    ReplayFormat::putBytes(record, stateHash, 8);
    return record;
}

bool ReplayWriter::end(std::uint64_t frames, std::uint64_t stateHash) {
    const bool written = write(endRecord(frames, stateHash));
    close();
    return written;
}

void ReplayWriter::close() {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Straight to the file, never held in a buffer of ours: a game that is killed leaves every frame
// it played on disk.
bool ReplayWriter::write(const std::string& bytes) {
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            problem = n < 0 ? std::strerror(errno) : "nothing could be written";
            close();
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}
