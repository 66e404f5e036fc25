// ReplayFormat: the layout of a replay file, shared by its writer and its reader (docs/replay.md).
#pragma once

#include <cstdint>
#include <string>

class ReplayFormat {
public:
    static constexpr char magic[8] = {'K', 'E', 'S', 'T', 'R', 'P', 'L', 'Y'};
    static constexpr std::uint16_t version = 2;       // written; 1 is still read
    static constexpr std::uint16_t oldestVersion = 1; // the first, without a simulation version
    // Every replay of format version 1 was recorded by simulation version 1.
    static constexpr std::uint32_t formatOneSimulation = 1;
    static constexpr int maxGameVersionLength = 32; // bytes of the game's version text
    static constexpr int headerCheckBytes = 8;      // the header's own hash closes it

    // A record starts with one unsigned LEB128 number: its kind in the low two bits, a value above.
    enum Kind { frame = 0, frameWithKeys = 1, checkpoint = 2, end = 3 };
    static constexpr int kindBits = 2;

    static constexpr int checkpointInterval = 60; // frames between checkpoints
    static constexpr std::uint64_t maxMilliseconds =
        0x7fffffff;                                         // a frame's time, the int clock's range
    static constexpr std::uint64_t maxFrames = 0xffffffffu; // frames of one game
    static constexpr int maxNumberBytes = 10;               // LEB128 bytes of a 64-bit number

    static constexpr const char* extension = ".kreplay";

    // Appends value as unsigned LEB128: seven bits a byte, low first, the top bit set on all but
    // the last.
    static void putNumber(std::string& out, std::uint64_t value);
    // Appends the low bytes of value, least significant first.
    static void putBytes(std::string& out, std::uint64_t value, int count);
};
