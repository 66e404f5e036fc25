// ReplayReader: reads a replay file record by record and says plainly what is wrong with a bad one.
#pragma once

#include "replay/ReplayHeader.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class ReplayReader {
public:
    enum Status {
        frame,      // a frame: milliseconds and keyChanges hold it
        checkpoint, // a checkpoint after frames frames: stateHash holds it
        end,        // the game's end after frames frames: stateHash holds its last state
        cut,        // the file stops before its end record: the frames before are whole
        damaged     // a record breaks the format: problem says how
    };

    ReplayHeader header;
    std::string problem; // why the file cannot be read, or where it is damaged

    // The record read last.
    std::uint64_t milliseconds;            // a frame's measured time
    std::vector<unsigned char> keyChanges; // a frame's changed key flags, increasing
    std::uint64_t stateHash;               // a checkpoint's or the end's state
    std::uint64_t frames;                  // whole frames read so far

    ReplayReader();
    ~ReplayReader();
    ReplayReader(const ReplayReader&) = delete;
    ReplayReader& operator=(const ReplayReader&) = delete;

    // Opens path and reads its header; false with problem set when it is not a readable replay.
    bool open(const std::string& path);
    // The next record. After end, cut or damaged it keeps answering the same.
    Status next();

private:
    std::FILE* file;
    Status finalStatus; // set once the records are over
    bool checkpointDue; // the last frame read ends an interval and its checkpoint has not come

    bool readByte(unsigned char* byte);
    bool readBytes(std::uint64_t* value, int count, std::string& raw);
    // An unsigned LEB128 number; 0 at a clean end of file, -1 inside a number, -2 when too long,
    // -3 when written in more bytes than it needs.
    int readNumber(std::uint64_t* value);
    Status fail(Status status, const std::string& why);
};
