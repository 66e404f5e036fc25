// ReplayWriter: writes one replay file as the game runs, each frame on disk once it has been
// played.
#pragma once

#include "replay/ReplayHeader.h"

#include <cstdint>
#include <string>
#include <vector>

class ReplayWriter {
public:
    std::string path;    // the file written
    std::string problem; // why the last write failed, for the message

    ReplayWriter();
    ~ReplayWriter();
    ReplayWriter(const ReplayWriter&) = delete;
    ReplayWriter& operator=(const ReplayWriter&) = delete;

    // Creates (or empties) the file and writes the header; false with problem set on failure.
    bool open(const std::string& path, const ReplayHeader& header);
    bool isOpen() const;

    // One frame: its measured time and the key flags that changed since the last frame's controls,
    // in increasing order.
    bool frame(std::uint64_t milliseconds, const std::vector<unsigned char>& keyChanges);
    bool checkpoint(std::uint64_t frames, std::uint64_t stateHash);
    // The last record: the frames played and the state they ended in. Closes the file.
    bool end(std::uint64_t frames, std::uint64_t stateHash);
    static std::string endRecord(std::uint64_t frames, std::uint64_t stateHash);
    void close();

private:
    int fd; // the open file, -1 when none

    bool write(const std::string& bytes);
};
