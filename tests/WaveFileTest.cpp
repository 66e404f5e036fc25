/*
 * Builds WAVE files in memory and checks how WaveFile parses them, along with a round trip through
 * a file on disk. The helpers nest: put and tag append bytes, fmtChunk and dataChunk make single
 * chunks, and riff wraps a list of chunks with the outer size. A refused file must leave a reason
 * in the error string and no samples behind.
 */
#include "sound/WaveFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low bytes of v, least significant first, as RIFF stores numbers: put(b, 0xFFFE, 2)
// adds FE, then FF.
void put(Bytes& b, std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i)
        b.push_back(std::uint8_t(v >> (8 * i)));
}

void tag(Bytes& b, const char* fourCc) {
    b.insert(b.end(), fourCc, fourCc + 4);
}

// A format chunk; extensible ones carry the plain tag at the start of their sub-format.
Bytes fmtChunk(int tagValue, int channels, int rate, int bits, bool extensible = false) {
    Bytes b;
    tag(b, "fmt ");
    // The size leaves out the chunk's own 8 bytes of tag and size: 2 + 2 + 4 + 4 + 2 + 2 = 16, and
    // the extension adds 24 more.
    put(b, extensible ? 40 : 16, 4);
    put(b, extensible ? 0xFFFE : std::uint32_t(tagValue), 2);
    put(b, std::uint32_t(channels), 2);
    put(b, std::uint32_t(rate), 4);
    put(b, std::uint32_t(rate * channels * bits / 8), 4);
    put(b, std::uint32_t(channels * bits / 8), 2);
    put(b, std::uint32_t(bits), 2);
    if (extensible) {
        // The bytes of extension after this field: 2 + 4 + 2 + 14 = 22.
        put(b, 22, 2);
        put(b, std::uint32_t(bits), 2);
        put(b, 3, 4);
        put(b, std::uint32_t(tagValue), 2);
        // Fills the 16-byte sub-format with zeros, so its leading tag alone tells PCM from float
        // here.
        b.resize(b.size() + 14, 0);
    }
    return b;
}

// claimed changes the size field alone, so a chunk can promise more bytes than it holds.
// 0xFFFFFFFF means the true size and so cannot itself be claimed.
Bytes dataChunk(const std::vector<std::int16_t>& samples, std::uint32_t claimed = 0xFFFFFFFF) {
    Bytes b;
    tag(b, "data");
    put(b, claimed != 0xFFFFFFFF ? claimed : std::uint32_t(samples.size() * 2), 4);
    for (std::int16_t s : samples)
        put(b, std::uint16_t(s), 2);
    return b;
}

// The outer size counts the WAVE tag but not the 8 bytes before it, so an empty list gives 4.
Bytes riff(std::initializer_list<Bytes> chunks) {
    Bytes body;
    tag(body, "WAVE");
    for (const Bytes& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    tag(b, "RIFF");
    put(b, std::uint32_t(body.size()), 4);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

TEST(WaveFile, WritesAndReadsBackTheSameSamples) {
    WaveFile out;
    out.channels = 2;
    out.sampleRate = 22050;
    // Both ends of the 16-bit range and both signs; six samples in two channels make the three
    // frames expected below.
    out.samples = {0, 1, -1, 32767, -32768, 1234};
    const std::string path = testing::TempDir() + "kestrion-wave-roundtrip.wav";
    ASSERT_TRUE(out.write(path));
    WaveFile in;
    std::string error;
    ASSERT_TRUE(in.read(path, error)) << error;
    EXPECT_EQ(in.channels, 2);
    EXPECT_EQ(in.sampleRate, 22050);
    EXPECT_EQ(in.samples, out.samples);
    EXPECT_EQ(in.frameCount(), 3);
    std::remove(path.c_str());

    // The same object is used again: a failed read must drop the samples of the earlier good one.
    EXPECT_FALSE(in.read(path, error));
    EXPECT_EQ(error, "not found");
    EXPECT_TRUE(in.samples.empty());
}

TEST(WaveFile, ReadsWhatOtherWritersAdd) {
    Bytes odd;
    tag(odd, "LIST");
    // The size says 3 and leaves out the pad byte. A reader that skips just 3 bytes would land on
    // the 0 and miss the data chunk's tag.
    put(odd, 3, 4);
    odd.insert(odd.end(), {'a', 'b', 'c', 0}); // an odd chunk is padded to an even length
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"extensible stereo", riff({fmtChunk(1, 2, 44100, 16, true), dataChunk({5, -5, 7, -7})})},
        {"a chunk before the data",
         riff({fmtChunk(1, 2, 44100, 16), odd, dataChunk({5, -5, 7, -7})})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WaveFile w;
        std::string error;
        ASSERT_TRUE(w.parse(c.file.data(), c.file.size(), error)) << error;
        EXPECT_EQ(w.channels, 2);
        EXPECT_EQ(w.samples, (std::vector<std::int16_t>{5, -5, 7, -7}));
    }
}

TEST(WaveFile, RefusesWhatItCannotPlayWithAReason) {
    const std::vector<std::int16_t> some = {1, 2, 3, 4};
    Bytes shortFormat = fmtChunk(1, 1, 44100, 16);
    // Keeps the 8 header bytes and 12 of the 16 format bytes, with the size lowered to match. The
    // chunk is whole in the file but ends before the bits per sample.
    shortFormat.resize(8 + 12);
    shortFormat[4] = 12;
    // The claimed 0xFFFFFFF0 also tests for overflow: the data starts at byte 12 + 24 + 8 = 44,
    // and adding that in 32 bits would wrap to 28, which looks like an end inside the file.
    const struct {
        const char* name;
        Bytes file;
        const char* error;
    } cases[] = {
        {"empty", {}, "not a WAVE file"},
        {"another RIFF kind", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '},
         "not a WAVE file"},
        {"no chunks", riff({}), "no format"},
        {"format cut short", riff({shortFormat}), "bad format chunk"},
        {"8-bit", riff({fmtChunk(1, 1, 44100, 8), dataChunk(some)}),
         "not 16-bit PCM, mono or stereo"},
        {"float", riff({fmtChunk(3, 1, 44100, 16, true), dataChunk(some)}),
         "not 16-bit PCM, mono or stereo"},
        {"three channels", riff({fmtChunk(1, 3, 44100, 16), dataChunk(some)}),
         "not 16-bit PCM, mono or stereo"},
        {"no sample rate", riff({fmtChunk(1, 1, 0, 16), dataChunk(some)}),
         "not 16-bit PCM, mono or stereo"},
        {"data first", riff({dataChunk(some), fmtChunk(1, 1, 44100, 16)}), "data before format"},
        {"data longer than the file",
         riff({fmtChunk(1, 1, 44100, 16), dataChunk(some, 0xFFFFFFF0)}), "truncated"},
        {"no data", riff({fmtChunk(1, 1, 44100, 16)}), "no data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WaveFile w;
        std::string error;
        EXPECT_FALSE(w.parse(c.file.data(), c.file.size(), error));
        EXPECT_EQ(error, c.error);
        // This holds for "truncated" and "no data" too, where a good format chunk came before the
        // failure.
        EXPECT_TRUE(w.samples.empty());
        EXPECT_EQ(w.channels, 0);
    }
}

} // namespace
