// ReplayFormat: the layout of a replay file, shared by its writer and its reader (docs/replay.md).
#include "replay/ReplayFormat.h"

constexpr char ReplayFormat::magic[8];

void ReplayFormat::putNumber(std::string& out, std::uint64_t value) {
    const unsigned lowBits = 0x7f;
    const unsigned more = 0x80;
    while (value > lowBits) {
        out.push_back(static_cast<char>((value & lowBits) | more));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

void ReplayFormat::putBytes(std::string& out, std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}
