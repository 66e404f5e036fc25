// WaveFile: 16-bit PCM samples as a RIFF WAVE file holds them, read with every field checked.
#include "sound/WaveFile.h"

#include <cstdio>
#include <cstring>

namespace {

// Converts between WAVE bytes and interleaved samples in memory. Reading loads the whole file and
// passes it to parse, which walks the chunks, takes the layout from the format chunk and returns
// at the first data chunk after it. Channels and sample rate are set only on that success, so a
// failure leaves the object empty. Writing builds the complete file in memory before opening the
// target.
const int formatPcm = 1;
const int formatExtensible = 0xFFFE;
const int bitsPerSample = 16;
const int maxSampleRate = 384000; // frames per second

// Puts the low byte first whatever the host's byte order, and needs no alignment: 0x44, 0xAC gives
// 0xAC44, or 44100.
std::uint32_t get16(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}

std::uint32_t get32(const std::uint8_t* p) {
    return get16(p) | get16(p + 2) << 16;
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

} // namespace

bool WaveFile::read(const std::string& path, std::string& error) {
    *this = WaveFile();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        error = "not found";
        return false;
    }
    std::vector<std::uint8_t> bytes;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    // The size is checked before any memory is taken for it; -1 stands for a failed seek or tell.
    if (size < 0 || size > maxFileBytes || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        error = size > maxFileBytes ? "too large" : "unreadable";
        return false;
    }
    bytes.resize(std::size_t(size));
    // An empty file skips the read, as data() may then be null, and is turned down by parse.
    const std::size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    if (got != bytes.size()) {
        error = "unreadable";
        return false;
    }
    return parse(bytes.data(), bytes.size(), error);
}

bool WaveFile::parse(const std::uint8_t* data, std::size_t size, std::string& error) {
    *this = WaveFile();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "not a WAVE file";
        return false;
    }
    bool haveFormat = false;
    int channelCount = 0, rate = 0;
    // Chunks are walked in the bytes that are there, whatever the RIFF header claims.
    std::size_t at = 12;
    // Holds only while at is no greater than size; past it the unsigned subtraction would wrap to
    // a huge number.
    while (size - at >= 8) {
        const std::uint8_t* chunk = data + at;
        const std::uint32_t length = get32(chunk + 4);
        const std::size_t room = size - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || length > room) {
                error = "bad format chunk";
                return false;
            }
            const std::uint8_t* f = chunk + 8;
            int tag = int(get16(f));
            if (tag == formatExtensible && length >= 40)
                tag = int(get16(f + 24)); // the sub-format GUID starts with the plain tag
            channelCount = int(get16(f + 2));
            const std::uint32_t sampleRateField = get32(f + 4);
            // The frame size must agree with the channels, 2 bytes for mono and 4 for stereo,
            // because the samples are later read as tightly packed.
            if (tag != formatPcm || get16(f + 14) != bitsPerSample ||
                (channelCount != 1 && channelCount != 2) || sampleRateField == 0 ||
                sampleRateField > maxSampleRate ||
                get16(f + 12) != std::uint32_t(channelCount * bitsPerSample / 8)) {
                error = "not 16-bit PCM, mono or stereo";
                return false;
            }
            rate = int(sampleRateField);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Without the channel count the bytes can't be split into frames, and frameBytes would
            // be zero in the division below.
            if (!haveFormat) {
                error = "data before format";
                return false;
            }
            if (length > room) {
                error = "truncated";
                return false;
            }
            const std::size_t frameBytes = std::size_t(channelCount) * 2;
            // Drops an incomplete last frame: 10 bytes of stereo hold two whole frames of 4, so 8
            // bytes or 4 samples are kept.
            const std::size_t count = (length / frameBytes) * frameBytes / 2;
            samples.resize(count);
            for (std::size_t i = 0; i < count; ++i)
                samples[i] = std::int16_t(get16(chunk + 8 + 2 * i));
            channels = channelCount;
            sampleRate = rate;
            return true;
        }
        if (length > room) {
            break;
        }
        // A length of 5 moves on by 8 + 5 + 1 = 14. If the file ends without the padding byte,
        // this lands one past size, hence the check that follows.
        at += 8 + std::size_t(length) + (length & 1); // chunks are padded to even lengths
        if (at > size)
            break;
    }
    error = haveFormat ? "no data" : "no format";
    samples.clear();
    return false;
}

bool WaveFile::write(const std::string& path) const {
    // A default-constructed object is refused here, before any file is created or overwritten.
    if (channels < 1 || channels > 2 || sampleRate <= 0)
        return false;
    const std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 bytes: 4 for the WAVE tag, 24 for the format chunk and 8
    // for the data header make 36.
    put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, formatPcm);
    put16(out, std::uint32_t(channels));
    put32(out, std::uint32_t(sampleRate));
    put32(out, std::uint32_t(sampleRate * channels * 2));
    put16(out, std::uint32_t(channels * 2));
    put16(out, bitsPerSample);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataBytes);
    for (std::int16_t s : samples)
        put16(out, std::uint16_t(s));
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose comes first so that the file is closed even after a short write; it can fail itself
    // when buffered bytes don't reach the disk.
    return std::fclose(f) == 0 && ok;
}
