/*
 * Feeds bitmap files to BitmapFile and compares what comes out: the sides, the row alignment, the
 * fallback flag and the pixel bytes. Input arrives either as bytes built in memory or as a path,
 * and both ways end in the same plain record, so the tests compare values after the reader itself
 * is gone. The built files cover the headerless layout, the BMP header variants and a table of
 * broken inputs with a defined result for each. A fixture then runs the reader over a directory of
 * sample files, checking first that each result is consistent and then that different encodings of
 * one picture decode alike.
 */
#include "assets/BitmapFile.h"
#include "support/BitmapBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

const int maxSide = 4096; // pixels, a GL texture limit for these tests

// The sides start at -1, which no test expects, so a constructor that left them unset would fail
// the comparisons.
struct Decoded {
    int width = -1;
    int height = -1;
    bool fallback = false;
    int alignment = 0;
    Bytes pixels; // every byte the upload reads
};

// Copies out what the upload would receive.
void readInto(BitmapFile& bitmap, Decoded& d) {
    const unsigned char* p = bitmap.readPixels();
    d.fallback = bitmap.fallback;
    d.alignment = bitmap.rowAlignment;
    // Copied while the bitmap is still alive, so the tests need not care who owns p. The count is
    // in bytes and takes in row padding.
    d.pixels.assign(p, p + bitmap.byteCount);
}

Decoded decode(const Bytes& bytes, int limit = maxSide) {
    Decoded d;
    BitmapFile bitmap(bytes.data(), bytes.size(), d.width, d.height, limit);
    readInto(bitmap, d);
    return d;
}

Decoded decodeFile(const std::string& path, int limit = maxSide) {
    Decoded d;
    BitmapFile bitmap(path.c_str(), d.width, d.height, limit);
    readInto(bitmap, d);
    return d;
}

TEST(BitmapFileTest, HeaderlessLayoutTakesBigEndianSidesAndPixelsFromByte18) {
    // 64 x 32 pixels of 3 bytes each. The fill repeats every 251 bytes, which matches neither the
    // 3-byte pixel nor the 192-byte row, so data shifted by a pixel or a row would not compare
    // equal.
    Bytes data(6144);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i % 251);
    // Both sides have a zero high byte: read in the wrong order, the width 0x0040 would become
    // 0x4000, or 16384, instead of 64.
    Bytes file = raw(0x0040, 0x0020, data);
    ASSERT_EQ(file[12], 0x00);
    ASSERT_EQ(file[13], 0x40);

    Decoded d = decode(file);
    EXPECT_FALSE(d.fallback);
    EXPECT_EQ(d.width, 64);
    EXPECT_EQ(d.height, 32);
    ASSERT_EQ(d.pixels.size(), 6144u);
    for (size_t i = 0; i < data.size(); i += 3) {
        // Stored order is blue, green, red, so the outer two bytes of each pixel trade places and
        // the middle one stays.
        ASSERT_EQ(d.pixels[i], data[i + 2]) << i;
        ASSERT_EQ(d.pixels[i + 1], data[i + 1]) << i;
        ASSERT_EQ(d.pixels[i + 2], data[i]) << i;
    }
}

TEST(BitmapFileTest, OnePixelReachesGlAsRedGreenBlueAndTrailingByteStays) {
    // One pixel takes 3 bytes of a 4-byte row, so the byte count is not a multiple of 3.
    Decoded bmp = decode(Bmp{1, 1, {0x10, 0x20, 0x30, 0x77}}.bytes());
    EXPECT_EQ(bmp.pixels, (Bytes{0x30, 0x20, 0x10, 0x77}));

    Decoded headerless = decode(raw(1, 1, {0x10, 0x20, 0x30}));
    EXPECT_EQ(headerless.pixels, (Bytes{0x30, 0x20, 0x10}));
}

TEST(BitmapFileTest, LaterInfoHeadersAndOversizedImageSizeReadLikeThePlainOne) {
    Decoded plain = decode(paddedBmp.bytes());
    ASSERT_FALSE(plain.fallback);
    ASSERT_EQ(plain.pixels, paddedRgb);

    Bmp v4 = paddedBmp;
    v4.infoSize = 108;
    Bmp v5 = paddedBmp;
    v5.infoSize = 124;
    Bmp oversized = paddedBmp;
    // The rows need just 24 bytes: 3 pixels take 9 bytes, padded to 12, times 2 rows. The larger
    // claim must not change the result.
    oversized.sizeImage = 5000;
    Bmp gap = paddedBmp; // pixels further on than the headers end
    gap.dataOffset = 300;
    for (const Bmp& b : {v4, v5, oversized, gap}) {
        Decoded d = decode(b.bytes());
        EXPECT_FALSE(d.fallback);
        EXPECT_EQ(d.width, 3);
        EXPECT_EQ(d.height, 2);
        EXPECT_EQ(d.pixels, paddedRgb) << "info header " << b.infoSize;
    }
}

struct BrokenCase {
    const char* name;
    Bytes file;
    int width;
    int height;
    Bytes pixels; // what the upload receives
    int alignment;
};

// Takes the bitmap by value, so the shared paddedBmp stays as it was for the other cases.
Bmp with(Bmp b, int32_t width, int32_t height) {
    b.width = width;
    b.height = height;
    return b;
}

TEST(BitmapFileTest, BrokenFilesGiveTheirDefinedOutcome) {
    Bmp noSize = paddedBmp;
    noSize.sizeImage = 0;
    Bmp tinySize = paddedBmp;
    tinySize.sizeImage = 3;
    // A negative height means the top row is stored first. The expected pixels are still
    // paddedRgb, so the reader has to hand the rows over bottom first.
    Bmp topDown = {3, -2, join({topRowBgr, padding, bottomRowBgr, padding})};
    Bmp truncated = paddedBmp;
    truncated.data.resize(14); // the bottom row and two bytes of the top row
    Bmp farOffset = paddedBmp;
    farOffset.dataOffset = 1000;
    // Cutting the result to 54 bytes, 14 of file header and 40 of info header, leaves no pixels at
    // all, and offset 1000 points past the end.
    Bytes beyondFile = farOffset.bytes();
    beyondFile.resize(54);
    Bmp depth64 = paddedBmp;
    depth64.bitCount = 64;
    Bmp rle8 = paddedBmp;
    rle8.bitCount = 8;
    rle8.compression = 1;
    Bmp rowShort = paddedBmp; // the top row and one byte of the bottom row are missing
    // 11 of 24 bytes leaves 13 missing, more than one 12-byte row, so the fallback is due. The
    // truncated case above keeps 14 bytes, lacks 10, and still counts as a picture.
    rowShort.data.resize(11);
    Bmp giant = with(paddedBmp, maxSide, maxSide); // a 70-byte file claiming 48 MB of pixels
    giant.data.resize(16);
    Bytes shortBmp = paddedBmp.bytes();
    shortBmp.resize(30);

    // Missing bytes come out as 0. The top row starts at byte 12 of the output; the two bytes that
    // survive there are blue and green, which the swap puts at 14 and 13, leaving red at 12 as 0.
    Bytes truncatedRgb = join({bottomRowRgb, padding, Bytes(12, 0)});
    truncatedRgb[13] = 0x32; // green and blue of the first pixel made it, red did not
    truncatedRgb[14] = 0x31;
    const Bytes headerlessRgb = join({bottomRowRgb, topRowRgb});

    // A refused file is expected as the 2 x 2 fallback with alignment 4, whatever its header
    // claimed. Accepted BMP rows are padded to 4 bytes, while headerless rows are packed and need
    // alignment 1. INT_MIN has a case of its own because its negation does not fit in an int.
    const BrokenCase cases[] = {
        {"empty file", {}, 2, 2, fallbackPixels, 4},
        {"BMP header cut short", shortBmp, 2, 2, fallbackPixels, 4},
        {"headerless file shorter than its header", Bytes(17, 1), 2, 2, fallbackPixels, 4},
        {"image size 0", noSize.bytes(), 3, 2, paddedRgb, 4},
        {"image size smaller than the rows", tinySize.bytes(), 3, 2, paddedRgb, 4},
        {"width 0", with(paddedBmp, 0, 2).bytes(), 2, 2, fallbackPixels, 4},
        {"height 0", with(paddedBmp, 3, 0).bytes(), 2, 2, fallbackPixels, 4},
        {"negative width", with(paddedBmp, -3, 2).bytes(), 2, 2, fallbackPixels, 4},
        {"width beyond the GL limit", with(paddedBmp, maxSide + 1, 2).bytes(), 2, 2, fallbackPixels,
         4},
        {"top-down height beyond the GL limit", with(paddedBmp, 3, -(maxSide + 1)).bytes(), 2, 2,
         fallbackPixels, 4},
        {"most negative height", with(paddedBmp, 3, INT_MIN).bytes(), 2, 2, fallbackPixels, 4},
        {"3,000,000 x 2,000,000 claimed", with(paddedBmp, 3000000, 2000000).bytes(), 2, 2,
         fallbackPixels, 4},
        {"headerless width 0", raw(0, 2, join({bottomRowBgr, topRowBgr})), 2, 2, fallbackPixels, 4},
        {"headerless side beyond the GL limit", raw(maxSide + 1, 1, bottomRowBgr), 2, 2,
         fallbackPixels, 4},
        {"padded BMP rows", paddedBmp.bytes(), 3, 2, paddedRgb, 4},
        {"unpadded headerless rows", raw(3, 2, join({bottomRowBgr, topRowBgr})), 3, 2,
         headerlessRgb, 1},
        {"top-down rows", topDown.bytes(), 3, 2, paddedRgb, 4},
        {"truncated pixel data", truncated.bytes(), 3, 2, truncatedRgb, 4},
        {"truncated headerless data", raw(3, 2, Bytes(bottomRowBgr.begin(), bottomRowBgr.end())), 3,
         2, join({bottomRowRgb, Bytes(9, 0)}), 1},
        {"pixel offset beyond the file", beyondFile, 2, 2, fallbackPixels, 4},
        {"pixel data short by more than a row", rowShort.bytes(), 2, 2, fallbackPixels, 4},
        {"giant picture in a tiny file", giant.bytes(), 2, 2, fallbackPixels, 4},
        {"giant headerless picture in a tiny file", raw(maxSide, maxSide, Bytes(52, 7)), 2, 2,
         fallbackPixels, 4},
        {"64 bits per pixel", depth64.bytes(), 2, 2, fallbackPixels, 4},
        {"run-length compressed", rle8.bytes(), 2, 2, fallbackPixels, 4},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d = decode(c.file);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        EXPECT_EQ(d.alignment, c.alignment);
        EXPECT_EQ(d.pixels, c.pixels);
        // The flag has no column of its own: it is expected exactly when the pixels are the
        // fallback ones, so no real picture in the table may equal fallbackPixels.
        EXPECT_EQ(d.fallback, c.pixels == fallbackPixels);
    }
}

TEST(BitmapFileTest, InfoHeaderSizeTooSmallForAnyHeaderStillShowsThePixels) {
    // 12 is the old core header with 16-bit sides; 16 to 39 are shortened headers whose missing
    // fields are 0; anything else below 40 names no header and the 40 stored bytes are read.
    for (uint32_t infoSize : {0u, 1u, 8u, 11u, 13u, 15u, 16u, 39u}) {
        Bmp b = paddedBmp;
        b.infoSize = infoSize;
        // Pins the pixel start behind the 40 stored header bytes, 14 + 40, whatever size the
        // header claims.
        b.dataOffset = 54;
        Decoded d = decode(b.bytes());
        EXPECT_FALSE(d.fallback) << infoSize;
        EXPECT_EQ(d.width, 3) << infoSize;
        EXPECT_EQ(d.height, 2) << infoSize;
        EXPECT_EQ(d.pixels, paddedRgb) << infoSize;
    }
}

TEST(BitmapFileTest, FileThatCannotBeOpenedGivesTheFallbackPicture) {
    // The second path is a directory, which some systems let a program open for reading and refuse
    // only at the first read.
    for (const char* path : {"/nonexistent/stars.bmp", "/"}) {
        Decoded d = decodeFile(path);
        EXPECT_TRUE(d.fallback) << path;
        EXPECT_EQ(d.width, 2);
        EXPECT_EQ(d.height, 2);
        EXPECT_EQ(d.pixels, fallbackPixels);
    }
}

// The public BMP test suite: good, questionable and bad files. It lies beside the project, not in
// it, so a bare clone has none; CI, which always has it, refuses to run without it.
const std::string suite = KESTRION_BMPSUITE_DIR;

class BmpSuiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running; the directory iterator would throw
        // on a missing path.
        if (!std::filesystem::is_directory(suite))
            GTEST_SKIP() << "no BMP suite at " << suite;
    }
};

TEST_F(BmpSuiteTest, EveryFileDecodesSafely) {
    // Compressed with run lengths, which this reader does not decode.
    const std::vector<std::string> runLength = {"g/pal4rle.bmp", "g/pal8rle.bmp"};
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(suite)) {
        if (entry.path().extension() != ".bmp")
            continue;
        ++files;
        std::string name = std::filesystem::relative(entry.path(), suite).string();
        SCOPED_TRACE(name);
        // The limit is above maxSide, so a side from 4097 to 16384 is not refused for its size
        // here.
        Decoded d = decodeFile(entry.path().string(), 16384);
        if (d.fallback) {
            EXPECT_EQ(d.pixels, fallbackPixels);
        } else {
            EXPECT_GE(d.width, 1);
            EXPECT_GE(d.height, 1);
            // Rounds the row up to the alignment: width 127 gives 381 bytes, which becomes 384
            // with alignment 4 and stays 381 with alignment 1.
            int stride = (3 * d.width + d.alignment - 1) / d.alignment * d.alignment;
            EXPECT_EQ(d.pixels.size(), size_t(stride) * d.height);
        }
        // Searching backwards from position 0 can match only there, so this is a test for the
        // prefix. Files outside g/ may give either a picture or the fallback; those inside must
        // decode unless listed as run-length.
        bool good = name.rfind("g/", 0) == 0;
        bool compressed = std::find(runLength.begin(), runLength.end(), name) != runLength.end();
        if (good && !compressed) {
            EXPECT_FALSE(d.fallback);
        }
    }
    // Without a minimum, an empty or partly copied directory would pass with little or nothing
    // checked.
    EXPECT_GE(files, 80);
}

TEST_F(BmpSuiteTest, FilesOfTheSamePictureDecodeAlike) {
    Decoded rgb24 = decodeFile(suite + "/g/rgb24.bmp");
    ASSERT_FALSE(rgb24.fallback);
    ASSERT_EQ(rgb24.width, 127);
    ASSERT_EQ(rgb24.height, 64);
    const int stride = 384; // 127 pixels of 3 bytes, padded to 4, bytes
    ASSERT_EQ(rgb24.pixels.size(), size_t(stride) * 64);
    // Indexes by the padded row. Pixel (126, 0) starts at byte 378, bytes 381 to 383 are padding,
    // and pixel (0, 1) starts at 384, so the last two checks below catch a wrong stride.
    auto pixel = [&](int x, int row) {
        const unsigned char* p = &rgb24.pixels[row * stride + 3 * x];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // Checked by hand against the stored bytes; row 0 is the bottom of the picture.
    EXPECT_EQ(pixel(0, 63), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(pixel(63, 32), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(pixel(126, 0), (std::vector<int>{96, 96, 126})); // last pixel before padding
    EXPECT_EQ(pixel(0, 1), (std::vector<int>{4, 0, 0}));       // first pixel after it

    // Each key is the reference for the files listed with it; the groups are not compared with one
    // another.
    const std::map<std::string, std::vector<std::string>> alike = {
        {"g/rgb24.bmp",
         {"g/rgb24pal.bmp", "q/rgb24largepal.bmp", "q/rgb24lprof.bmp", "g/rgb32.bmp",
          "g/rgb32bf.bmp", "g/rgb32bfdef.bmp"}},
        {"g/pal8.bmp", {"g/pal8topdown.bmp", "g/pal8os2.bmp", "g/pal8v4.bmp", "g/pal8v5.bmp"}},
        {"g/rgb16.bmp", {"g/rgb16bfdef.bmp"}},
    };
    for (const auto& group : alike) {
        Decoded reference = decodeFile(suite + "/" + group.first);
        // If the reference fell back, other files that also fell back would match it and the
        // comparison would prove nothing.
        ASSERT_FALSE(reference.fallback) << group.first;
        for (const std::string& name : group.second) {
            Decoded d = decodeFile(suite + "/" + name);
            EXPECT_EQ(d.width, reference.width) << name;
            EXPECT_EQ(d.height, reference.height) << name;
            // Compares whole buffers, padding bytes included; the message names the two files.
            EXPECT_TRUE(d.pixels == reference.pixels) << name << " differs from " << group.first;
        }
    }
}

} // namespace
