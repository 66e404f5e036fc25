// WaveFile: 16-bit PCM samples as a RIFF WAVE file holds them, read with every field checked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class WaveFile {
public:
    static constexpr long maxFileBytes = 64L * 1024 * 1024; // larger files are refused unread

    int channels = 0;                  // 1 mono, 2 stereo (left first in each frame)
    int sampleRate = 0;                // frames per second
    std::vector<std::int16_t> samples; // interleaved by channel

    int frameCount() const { return channels > 0 ? int(samples.size() / channels) : 0; }
    double seconds() const { return sampleRate > 0 ? double(frameCount()) / sampleRate : 0.0; }

    // Reads plain or extensible PCM with 16 bits per sample and one or two channels. On failure
    // returns false, leaves this object empty and says why in error ("not found", "truncated").
    bool read(const std::string& path, std::string& error);
    // Parses the bytes of a whole file, as read does.
    bool parse(const std::uint8_t* data, std::size_t size, std::string& error);

    // Writes a plain PCM file; false on an I/O error.
    bool write(const std::string& path) const;
};
