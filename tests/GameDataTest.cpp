// The data files that the build's asset tool writes for the game: their formats, the properties the
// game relies on when it draws them, and that the tool writes the same bytes every time.
#include "sound/WaveFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const imageNames[] = {"stars.bmp",        "fire.bmp",   "neptun.bmp",
                                  "earth.bmp",        "moon.bmp",   "mars.bmp",
                                  "ship_texture.bmp", "photon.bmp", "explosion.bmp"};
const char* const modelNames[] = {"ship.geo", "ship.tex"};
const char* const soundNames[] = {"shot_player.wav", "shot_enemy.wav", "explosion.wav",
                                  "death.wav",       "respawn.wav",    "thrust.wav"};

std::string dataPath(const std::string& name) {
    return std::string(KESTRION_DATA_DIR) + "/" + name;
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t le(const std::vector<std::uint8_t>& b, size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

bool isPowerOfTwo(std::uint32_t n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// A generated image after its header has been checked: row 0 is the first stored row.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bytes; // the whole file

    // Channel c (0 red, 1 green, 2 blue) of pixel (x, y).
    int at(int x, int y, int c) const {
        const size_t pixel = 54 + 3 * (static_cast<size_t>(y) * width + static_cast<size_t>(x));
        return bytes[pixel + 2 - static_cast<size_t>(c)];
    }
    double meanChannel(int c) const {
        double sum = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                sum += at(x, y, c);
        return sum / (static_cast<double>(width) * height);
    }
    // Mean absolute difference, over all rows and channels, between columns a and b.
    double columnDifference(int a, int b) const {
        double sum = 0;
        for (int y = 0; y < height; ++y)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(at(a, y, c) - at(b, y, c));
        return sum / (3.0 * height);
    }
    double rowDifference(int a, int b) const {
        double sum = 0;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(at(x, a, c) - at(x, b, c));
        return sum / (3.0 * width);
    }
};

// Checks every header field the game and the format depend on; fills the picture when they hold.
void loadPicture(const std::string& name, Picture& picture) {
    SCOPED_TRACE(name);
    picture.bytes = readBytes(dataPath(name));
    const auto& b = picture.bytes;
    ASSERT_GE(b.size(), 54u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le(b, 2, 4), b.size()) << "bfSize";
    EXPECT_EQ(le(b, 10, 4), 54u) << "bfOffBits";
    EXPECT_EQ(le(b, 14, 4), 40u) << "biSize";
    const std::uint32_t width = le(b, 18, 4), height = le(b, 22, 4);
    EXPECT_TRUE(isPowerOfTwo(width)) << width;
    EXPECT_TRUE(isPowerOfTwo(height)) << height << " (a positive height: rows stored bottom-up)";
    EXPECT_EQ(3 * width % 4, 0u) << "rows must need no padding";
    EXPECT_EQ(le(b, 26, 2), 1u) << "biPlanes";
    EXPECT_EQ(le(b, 28, 2), 24u) << "biBitCount";
    EXPECT_EQ(le(b, 30, 4), 0u) << "biCompression";
    EXPECT_EQ(le(b, 34, 4), 3u * width * height) << "biSizeImage";
    ASSERT_EQ(b.size(), 54u + 3u * width * height);
    ASSERT_TRUE(isPowerOfTwo(width) && isPowerOfTwo(height) && width <= 4096 && height <= 4096);
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
}

TEST(GameData, EveryImageIsAnUncompressed24BitBmpWithPowerOfTwoSides) {
    for (const char* name : imageNames) {
        Picture picture;
        loadPicture(name, picture);
    }
}

TEST(GameData, SpritesAreGlowsThatFadeToBlackBeforeTheBorder) {
    for (const char* name : {"photon.bmp", "explosion.bmp"}) {
        SCOPED_TRACE(name);
        Picture p;
        ASSERT_NO_FATAL_FAILURE(loadPicture(name, p));
        int lit = 0;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                const bool border = x == 0 || y == 0 || x == p.width - 1 || y == p.height - 1;
                if (border) {
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(p.at(x, y, c), 0) << "at " << x << "," << y;
                }
                lit += p.at(x, y, 0) + p.at(x, y, 1) + p.at(x, y, 2) > 0;
            }
        }
        const int cx = p.width / 2, cy = p.height / 2;
        EXPECT_GT(std::min({p.at(cx, cy, 0), p.at(cx, cy, 1), p.at(cx, cy, 2)}), 230)
            << "a white-hot middle";
        EXPECT_GT(lit, p.width * p.height / 5) << "a soft glow, not a dot";
    }
    // The explosion stays near white, so that each particle's colour tints it evenly.
    Picture explosion;
    ASSERT_NO_FATAL_FAILURE(loadPicture("explosion.bmp", explosion));
    const int cx = explosion.width / 2, quarter = explosion.width / 4;
    for (int x : {cx, cx + quarter / 2, cx + quarter}) {
        const int r = explosion.at(x, cx, 0), b = explosion.at(x, cx, 2);
        EXPECT_LT(r - b, 40) << "column " << x;
    }
}

// Differences between neighbouring columns (or rows) vary across a picture; a seam passes when it
// is no worse than the ordinary run of them. A picture that does not wrap shows a seam two to four
// times the typical difference.
template <typename Difference> double ordinaryDifference(int count, Difference difference) {
    std::vector<double> d;
    for (int i = 0; i + 1 < count; ++i)
        d.push_back(difference(i, i + 1));
    std::sort(d.begin(), d.end());
    return 1.25 * d[d.size() * 9 / 10];
}

TEST(GameData, SphereAndBoxImagesWrapWithoutASeam) {
    // Around a sphere the last column meets the first; on the star box the picture also meets
    // itself top to bottom.
    for (const char* name :
         {"stars.bmp", "fire.bmp", "neptun.bmp", "earth.bmp", "moon.bmp", "mars.bmp"}) {
        SCOPED_TRACE(name);
        Picture p;
        ASSERT_NO_FATAL_FAILURE(loadPicture(name, p));
        EXPECT_LE(
            p.columnDifference(p.width - 1, 0),
            ordinaryDifference(p.width, [&](int a, int b) { return p.columnDifference(a, b); }));
        if (std::string(name) == "stars.bmp") {
            EXPECT_LE(
                p.rowDifference(p.height - 1, 0),
                ordinaryDifference(p.height, [&](int a, int b) { return p.rowDifference(a, b); }));
        }
    }
}

TEST(GameData, EachBodyHasItsColours) {
    // Mean colours: also catches a red-blue exchange in the writer.
    const struct {
        const char* name;
        int brightest, darkest; // channels 0 red, 1 green, 2 blue
        double minimumMean;     // of the brightest channel, 0..255
    } bodies[] = {
        {"fire.bmp", 0, 2, 150},
        {"neptun.bmp", 2, 0, 90},
        {"earth.bmp", 2, 0, 60},
        {"mars.bmp", 0, 2, 90},
    };
    for (const auto& body : bodies) {
        SCOPED_TRACE(body.name);
        Picture p;
        ASSERT_NO_FATAL_FAILURE(loadPicture(body.name, p));
        const double mean[3] = {p.meanChannel(0), p.meanChannel(1), p.meanChannel(2)};
        EXPECT_EQ(std::max_element(mean, mean + 3) - mean, body.brightest);
        EXPECT_EQ(std::min_element(mean, mean + 3) - mean, body.darkest);
        EXPECT_GT(mean[body.brightest], body.minimumMean);
    }
    Picture moon;
    ASSERT_NO_FATAL_FAILURE(loadPicture("moon.bmp", moon));
    const double red = moon.meanChannel(0), blue = moon.meanChannel(2);
    EXPECT_NEAR(red, blue, 12) << "a grey moon";
    EXPECT_GT(red, 60);
    Picture stars;
    ASSERT_NO_FATAL_FAILURE(loadPicture("stars.bmp", stars));
    EXPECT_LT(stars.meanChannel(1), 40) << "a dark sky";
}

// The two model files read as the game reads them.
struct Model {
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<float> texCoords; // s, t per vertex
    int geoCount = -1, texCount = -1;
};

Model readModel() {
    Model m;
    if (std::FILE* geo = std::fopen(dataPath("ship.geo").c_str(), "r")) {
        if (std::fscanf(geo, "%d", &m.geoCount) == 1 && m.geoCount > 0 && m.geoCount < 100000) {
            m.vertices.resize(3 * static_cast<size_t>(m.geoCount));
            for (int i = 0; i < m.geoCount; ++i) {
                float* v = &m.vertices[3 * static_cast<size_t>(i)];
                if (std::fscanf(geo, "%f %f %f\n", v, v + 1, v + 2) != 3) {
                    m.vertices.resize(3 * static_cast<size_t>(i));
                    break;
                }
            }
        }
        std::fclose(geo);
    }
    if (std::FILE* tex = std::fopen(dataPath("ship.tex").c_str(), "r")) {
        if (std::fscanf(tex, "%d", &m.texCount) == 1 && m.texCount > 0 && m.texCount < 100000) {
            m.texCoords.resize(2 * static_cast<size_t>(m.texCount));
            for (int i = 0; i < m.texCount; ++i) {
                float* t = &m.texCoords[2 * static_cast<size_t>(i)];
                if (std::fscanf(tex, "%f %f\n", t, t + 1) != 2) {
                    m.texCoords.resize(2 * static_cast<size_t>(i));
                    break;
                }
            }
        }
        std::fclose(tex);
    }
    return m;
}

TEST(GameData, ShipModelIsASmallFighterFacingPlusZ) {
    const Model m = readModel();
    ASSERT_GT(m.geoCount, 0);
    EXPECT_EQ(m.geoCount, m.texCount);
    EXPECT_EQ(m.geoCount % 4, 0) << "whole quadrilaterals";
    ASSERT_EQ(m.vertices.size(), 3 * static_cast<size_t>(m.geoCount)) << "every vertex present";
    ASSERT_EQ(m.texCoords.size(), 2 * static_cast<size_t>(m.texCount)) << "every pair present";

    float radius = 0, minZ = 0, maxZ = 0, noseX = 0, noseY = 0, maxX = 0, minX = 0;
    for (size_t i = 0; i < m.vertices.size(); i += 3) {
        const float x = m.vertices[i], y = m.vertices[i + 1], z = m.vertices[i + 2];
        radius = std::max(radius, std::sqrt(x * x + y * y + z * z));
        minZ = std::min(minZ, z);
        maxX = std::max(maxX, x);
        minX = std::min(minX, x);
        if (z > maxZ) {
            maxZ = z;
            noseX = x;
            noseY = y;
        }
    }
    EXPECT_GE(radius, 0.3f) << "the collision radius";
    EXPECT_LE(radius, 0.5f) << "the collision radius";
    // The nose: the foremost point lies on the centre line and reaches further than the tail.
    EXPECT_GT(maxZ, -minZ);
    EXPECT_LT(std::fabs(noseX), 0.05f);
    EXPECT_LT(std::fabs(noseY), 0.05f);
    // Wings: it spans both sides equally, well beyond the body.
    EXPECT_NEAR(maxX, -minX, 0.01f);
    EXPECT_GT(maxX, 0.25f);
    for (float st : m.texCoords) {
        EXPECT_GE(st, 0.0f);
        EXPECT_LE(st, 1.0f);
    }
}

// Every sound is mono 16-bit PCM that the game can place in space, lasts as long as its event,
// fades in and out (no click), peaks below full scale, and sits in the mix near the others.
TEST(GameData, EverySoundIsAFadedMonoClipAtABalancedLevel) {
    const struct {
        const char* name;
        double shortest, longest; // seconds
    } sounds[] = {
        {"shot_player.wav", 0.1, 0.5}, {"shot_enemy.wav", 0.1, 0.6}, {"explosion.wav", 1.0, 2.0},
        {"death.wav", 0.5, 2.0},       {"respawn.wav", 0.3, 1.5},    {"thrust.wav", 0.1, 0.4},
    };
    ASSERT_EQ(std::size(sounds), std::size(soundNames));
    const double fullScale = 32767.0;
    for (const auto& s : sounds) {
        SCOPED_TRACE(s.name);
        WaveFile w;
        std::string error;
        ASSERT_TRUE(w.read(dataPath(s.name), error)) << error;
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.sampleRate, 44100);
        EXPECT_GE(w.seconds(), s.shortest);
        EXPECT_LE(w.seconds(), s.longest);

        double peak = 0.0;
        for (std::int16_t v : w.samples)
            peak = std::max(peak, std::fabs(double(v)));
        EXPECT_LT(peak, 0.95 * fullScale) << "too close to clipping";
        EXPECT_GT(peak, 0.25 * fullScale) << "too faint";
        // The first and last millisecond are a small part of the peak: the sound is faded.
        const size_t edge = size_t(w.sampleRate / 1000);
        double head = 0.0, tail = 0.0;
        for (size_t i = 0; i < edge; ++i) {
            head = std::max(head, std::fabs(double(w.samples[i])));
            tail = std::max(tail, std::fabs(double(w.samples[w.samples.size() - 1 - i])));
        }
        EXPECT_LT(head, 0.15 * peak);
        EXPECT_LT(tail, 0.15 * peak);
        EXPECT_LE(std::abs(w.samples.front()), 64);
        EXPECT_LE(std::abs(w.samples.back()), 64);

        // Loudness over the part that sounds, in dB below full scale.
        double energy = 0.0;
        size_t sounding = 0;
        for (std::int16_t v : w.samples)
            if (std::fabs(double(v)) > 0.01 * peak) {
                energy += double(v) * double(v);
                ++sounding;
            }
        ASSERT_GT(sounding, 0u);
        const double loudness = 20.0 * std::log10(std::sqrt(energy / double(sounding)) / fullScale);
        EXPECT_GT(loudness, -22.0);
        EXPECT_LT(loudness, -12.0);
    }
}

TEST(GameData, TheToolWritesTheSameBytesEveryTime) {
    char folder[] = "/tmp/kestrion-data-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string command = std::string("\"") + KESTRION_ASSET_TOOL + "\" " + folder;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::string> names(std::begin(imageNames), std::end(imageNames));
    names.insert(names.end(), std::begin(modelNames), std::end(modelNames));
    names.insert(names.end(), std::begin(soundNames), std::end(soundNames));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> fresh = readBytes(std::string(folder) + "/" + name);
        EXPECT_FALSE(fresh.empty());
        EXPECT_TRUE(fresh == readBytes(dataPath(name))) << "differs from the build's copy";
        std::remove((std::string(folder) + "/" + name).c_str());
    }
    rmdir(folder);
}

} // namespace
