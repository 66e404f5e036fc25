#include "assets/ShipModel.h"
#include "assets/ModelCache.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

class ShipModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kestrion-model-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        delete[] vertices;
        delete[] texCoords;
        std::remove((dir + "/ship.geo").c_str());
        std::remove((dir + "/ship.tex").c_str());
        std::remove((dir + "/stderr").c_str());
        rmdir(dir.c_str());
    }
    void write(const char* name, const std::string& text) {
        std::ofstream(dir + "/" + name) << text;
    }
    // Loads the pair of files written into the temporary folder.
    void load(const std::string& geo, const std::string& tex) {
        write("ship.geo", geo);
        write("ship.tex", tex);
        delete[] vertices;
        delete[] texCoords;
        const char* missing =
            ShipModel::load((dir + "/ship.geo").c_str(), (dir + "/ship.tex").c_str(), vertices,
                            texCoords, count, radius);
        ASSERT_EQ(missing, nullptr);
    }
    std::vector<float> vertexList(int n) const { return {vertices, vertices + 3 * n}; }
    std::vector<float> texList(int n) const { return {texCoords, texCoords + 2 * n}; }

    std::string dir;
    float* vertices = nullptr;
    float* texCoords = nullptr;
    int count = -1;
    float radius = -1.0f;
};

TEST_F(ShipModelTest, RadiusReachesTheFarthestVertexWhereverItStands) {
    const char* layouts[] = {
        "3\n3 4 0\n1 1 1\n0 0 -2\n",
        "3\n1 1 1\n-3 -4 0\n0 0 -2\n",
        "3\n1 1 1\n0 0 -2\n0 4 3\n",
    };
    for (const char* geo : layouts) {
        load(geo, "3\n0 0\n0 1\n1 1\n");
        EXPECT_EQ(count, 3) << geo;
        EXPECT_FLOAT_EQ(radius, 5.0f) << geo;
    }
}

TEST_F(ShipModelTest, LineBreaksCarryNoMeaning) {
    load("2\n1 2 3\n4 5 6\n", "2\n0.25 0.5\n0.75 1\n");
    const std::vector<float> vertexLines = vertexList(2);
    const std::vector<float> texLines = texList(2);
    EXPECT_EQ(vertexLines, (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(texLines, (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));

    load("2\n1\n2\n3\n\n4 5\n\t6", "2 0.25 0.5 0.75\n1\n");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(vertexList(2), vertexLines);
    EXPECT_EQ(texList(2), texLines);
}

TEST_F(ShipModelTest, DrawnCountIsWhatBothFilesHold) {
    const std::string eight = "8\n0 0 0\n0 0 1\n0 1 0\n1 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 -7\n";
    const std::string four = "4\n0 0 0\n0 0 1\n0 1 0\n1 0 0\n";
    const std::string texFour = "4\n0 0\n0 1\n1 1\n1 0\n";
    const std::string texEight = "8\n0 0\n0 1\n1 1\n1 0\n0 0\n0 1\n1 1\n1 0\n";

    load(eight, texFour); // fewer pairs: only they are drawn, the radius still sees vertex 8
    EXPECT_EQ(count, 4);
    EXPECT_FLOAT_EQ(radius, 7.0f);

    load(four, texEight); // more pairs than vertices: only the vertices are drawn
    EXPECT_EQ(count, 4);
    EXPECT_FLOAT_EQ(radius, 1.0f);

    load(eight, texEight);
    EXPECT_EQ(count, 8);

    load("0\n", "0\n");
    EXPECT_EQ(count, 0);
    EXPECT_EQ(radius, 0.0f);
}

TEST_F(ShipModelTest, BrokenFilesGiveTheEntriesTheyHoldWhole) {
    const struct {
        const char* name;
        const char* geo;
        int vertexCount; // what readVertices reports
        std::vector<float> firstVertices;
    } cases[] = {
        {"empty file", "", 0, {}},
        {"unreadable count", "many\n1 2 3\n", 0, {}},
        {"negative count", "-4\n1 2 3\n", 0, {}},
        {"fewer vertices than the count", "3\n1 2 3\n4 5\n\n\n\n\n\n\n\n\n", 1, {1, 2, 3}},
        {"a bad number midway", "3\n1 2 3\n1 2 x\n4 5 6\n7 8 9\n", 1, {1, 2, 3}},
        {"count far beyond the file", "2000000000\n1 2 3\n", 1, {1, 2, 3}},
        {"count beyond any int", "99999999999999999999\n1 2 3\n4 5 6\n", 2, {1, 2, 3, 4, 5, 6}},
        {"count read as far as it is a number", "2.5 6\n1 2 3\n", 1, {0.5f, 6, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FILE* f = fmemopen(const_cast<char*>(c.geo), strlen(c.geo), "r");
        ASSERT_NE(f, nullptr);
        float* v = nullptr;
        float r = -1.0f;
        int n = ShipModel::readVertices(f, v, r);
        fclose(f);
        EXPECT_EQ(n, c.vertexCount);
        EXPECT_EQ(std::vector<float>(v, v + 3 * n), c.firstVertices);
        EXPECT_GE(r, 0.0f);
        delete[] v;
    }
}

std::vector<uint32_t> bitsOf(const float* values, size_t n) {
    std::vector<uint32_t> bits(n);
    if (n > 0)
        std::memcpy(bits.data(), values, n * sizeof(float));
    return bits;
}

// Numbers are taken exactly as scanf's "%f" takes them, quirks included; compared bit for bit, so
// -0 and NaN count. Each file declares more vertices than it holds, so the first vertex that cannot
// be read whole ends it.
TEST_F(ShipModelTest, NumbersReadAsScanfReadsThem) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float smallest = std::numeric_limits<float>::denorm_min();
    // A number that straddles the reader's chunks, and one longer than a chunk.
    const std::string straddling = std::string(65530, ' ') + "12345.5 -0.25 7\n";
    const std::string longNumber = std::string(200000, '0') + "1.5e0 2 3\n";
    const struct {
        const char* name;
        std::string body; // after the count
        std::vector<float> vertices;
    } cases[] = {
        {"plain decimals", "1 -2.5 +3\n.5 5. 1e2\n", {1, -2.5f, 3, 0.5f, 5, 100}},
        {"signed exponents and zero", "1E+2 2e-1 -0\n", {100, 0.2f, -0.0f}},
        {"every kind of white space", "1\v2\f3\r\n\t4 5 6", {1, 2, 3, 4, 5, 6}},
        {"an exponent without digits", "1e 2e+ 3\n", {1, 2, 3}},
        {"a second point starts a number", "1.2.3 4\n", {1.2f, 0.3f, 4}},
        {"a sign starts a number", "1-2 3\n", {1, -2, 3}},
        {"hex floats", "0x1p3 -0x.8p1 0X10\n", {8, -1, 16}},
        {"infinities and NaN", "inf -INFINITY nan\n+Inf 1 2\n", {inf, -inf, nan, inf, 1, 2}},
        {"out of range", "1e39 1e-46 1.4e-45\n", {inf, 0, smallest}},
        {"NaN with a payload", "1 2 3\nnan(1) 2 3\n", {1, 2, 3}},
        {"half an infinity", "1 2 3\ninfin 2 3\n", {1, 2, 3}},
        {"a bare hex prefix", "1 2 3\n0x 1 2\n", {1, 2, 3}},
        {"a lone sign", "1 2 3\n- 1 2\n", {1, 2, 3}},
        {"a lone point", "1 2 3\n. 1 2\n", {1, 2, 3}},
        {"a zero byte", std::string("1 2 3\n4 5\0 6\n", 13), {1, 2, 3}},
        {"a byte beyond ASCII", "1 2 3\n\xa0 4 5 6\n", {1, 2, 3}},
        {"a number across chunks", straddling, {12345.5f, -0.25f, 7}},
        {"a number longer than a chunk", longNumber, {1.5f, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string geo = "9\n" + c.body;
        FILE* f = fmemopen(geo.data(), geo.size(), "r");
        ASSERT_NE(f, nullptr);
        float* v = nullptr;
        float r = -1.0f;
        int n = ShipModel::readVertices(f, v, r);
        fclose(f);
        EXPECT_EQ(bitsOf(v, 3 * size_t(n)), bitsOf(c.vertices.data(), c.vertices.size()));
        delete[] v;
    }
}

// Counts that once overflowed the size of the arrays: 1,431,655,766 vertices wrap 3 x count to 2 in
// 32 bits. The files are sparse, so they take no room; their zero bytes hold no number.
TEST_F(ShipModelTest, GiantCountsInHugeFilesCostOnlyWhatTheFilesHold) {
    const long long hugeLength = 8600000000LL; // bytes
    write("ship.geo", "1431655766\n1 2 2\n0 0 1\n");
    write("ship.tex", "2147483647\n0.5 0.5\n");
    for (const char* name : {"/ship.geo", "/ship.tex"})
        ASSERT_EQ(truncate((dir + name).c_str(), hugeLength), 0) << strerror(errno);
    ASSERT_EQ(ShipModel::load((dir + "/ship.geo").c_str(), (dir + "/ship.tex").c_str(), vertices,
                              texCoords, count, radius),
              nullptr);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(vertexList(2), (std::vector<float>{1, 2, 2, 0, 0, 1}));
    EXPECT_EQ(texList(1), (std::vector<float>{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(radius, 3.0f);
}

// A stream that cannot be sought reads like a file: the model may come through a pipe.
TEST_F(ShipModelTest, NamedPipesReadLikeFiles) {
    const std::string geo = "4\n0 0 1\n0 3 4\n1 0 0\n0 0 0\n";
    const std::string tex = "4\n0 0\n0 1\n1 1\n1 0\n";
    for (const char* name : {"/ship.geo", "/ship.tex"})
        ASSERT_EQ(mkfifo((dir + name).c_str(), 0600), 0) << strerror(errno);
    fflush(nullptr);
    pid_t writer = fork();
    if (writer == 0) {
        // Each pipe opens for writing once the reader opens it, in the reader's order.
        std::ofstream(dir + "/ship.geo") << geo;
        std::ofstream(dir + "/ship.tex") << tex;
        _exit(0);
    }
    const char* missing = ShipModel::load((dir + "/ship.geo").c_str(), (dir + "/ship.tex").c_str(),
                                          vertices, texCoords, count, radius);
    int status = 0;
    waitpid(writer, &status, 0);
    ASSERT_EQ(missing, nullptr);
    EXPECT_EQ(count, 4);
    EXPECT_FLOAT_EQ(radius, 5.0f);
    EXPECT_EQ(texList(4), (std::vector<float>{0, 0, 0, 1, 1, 1, 1, 0}));
}

// Pipes that take the place of files the cache has kept: its check opens neither, so the reader
// gets each writer's one connection. Both sides give up after a while, so a fault fails the test
// instead of hanging it.
TEST_F(ShipModelTest, CacheLeavesPipesToTheReader) {
    load("4\n0 0 1\n0 1 0\n1 0 0\n0 0 0\n", "4\n0 0\n0 1\n1 1\n1 0\n");
    char home[4096];
    ASSERT_NE(getcwd(home, sizeof home), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    EXPECT_EQ(ModelCache::read()->radius, 1.0f);
    for (const char* name : {"/ship.geo", "/ship.tex"}) {
        std::remove((dir + name).c_str());
        ASSERT_EQ(mkfifo((dir + name).c_str(), 0600), 0) << strerror(errno);
    }
    fflush(nullptr);
    pid_t writer = fork();
    if (writer == 0) {
        alarm(20);
        std::ofstream(dir + "/ship.geo") << "4\n0 0 1\n0 3 4\n1 0 0\n0 0 0\n";
        std::ofstream(dir + "/ship.tex") << "4\n0 0\n0 1\n1 1\n1 0\n";
        _exit(0);
    }
    alarm(30);
    const std::shared_ptr<const ShipMesh> piped = ModelCache::read();
    alarm(0);
    int status = 0;
    waitpid(writer, &status, 0);
    EXPECT_EQ(piped->vertexCount, 4);
    EXPECT_EQ(piped->radius, 5.0f);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(chdir(home), 0);
}

// A missing file is named to the caller, which decides what follows: the readers write nothing
// and end nothing. The cache then gives a model without a shape, and forgets it.
TEST_F(ShipModelTest, AMissingFileIsNamedToTheCallerAndNothingElseHappens) {
    char home[4096];
    ASSERT_NE(getcwd(home, sizeof home), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    const struct {
        const char* geo; // null: the file is missing
        const char* tex;
        const char* missing;
    } cases[] = {
        {nullptr, "4\n0 0\n0 1\n1 1\n1 0\n", "ship.geo"},
        {nullptr, nullptr, "ship.geo"},
        {"4\n0 0 1\n0 1 0\n1 0 0\n0 0 0\n", nullptr, "ship.tex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        std::remove("ship.geo");
        std::remove("ship.tex");
        if (c.geo != nullptr)
            write("ship.geo", c.geo);
        if (c.tex != nullptr)
            write("ship.tex", c.tex);
        testing::internal::CaptureStderr();
        delete[] vertices;
        delete[] texCoords;
        EXPECT_STREQ(ShipModel::load("ship.geo", "ship.tex", vertices, texCoords, count, radius),
                     c.missing);
        EXPECT_EQ(vertices, nullptr);
        EXPECT_EQ(texCoords, nullptr);
        const char* missing = "none";
        const std::shared_ptr<const ShipMesh> model = ModelCache::read(&missing);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_STREQ(missing, c.missing);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->vertexCount, 0);
        EXPECT_EQ(model->radius, 0.0f);
    }
    // Once both are there, the next read parses them, however the last one ended.
    write("ship.tex", "4\n0 0\n0 1\n1 1\n1 0\n");
    const char* missing = "none";
    const std::shared_ptr<const ShipMesh> model = ModelCache::read(&missing);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(model->vertexCount, 4);
    EXPECT_EQ(model->radius, 1.0f);
    EXPECT_EQ(chdir(home), 0);
}

// Ships after the first share the kept model, the same bytes the reader gives, until either file
// changes: rewritten in place with as many bytes, or another folder's pair of the same names. A
// ship keeps the model it was given when the files change under it.
TEST_F(ShipModelTest, CacheParsesOncePerContentAndSharesTheModel) {
    const std::string geo = "6\n1 2 3\n-4 5 6\n0.5 0.25 7\n1 1 1\n2 2 2\n3 3 3\n";
    load(geo, "4\n0.1 0.2\n0.3 0.4\n0.5 0.6\n0.7 0.8\n");
    char home[4096];
    ASSERT_NE(getcwd(home, sizeof home), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);

    using Model = std::shared_ptr<const ShipMesh>;
    auto expectModel = [&](const Model& m) {
        ASSERT_EQ(m->vertexCount, count);
        EXPECT_EQ(bitsOf(m->vertices(), 3 * size_t(count)), bitsOf(vertices, 3 * size_t(count)));
        EXPECT_EQ(bitsOf(m->texCoords(), 2 * size_t(count)), bitsOf(texCoords, 2 * size_t(count)));
        EXPECT_EQ(m->radius, radius);
    };
    const int parses = ModelCache::parseCount;
    const Model first = ModelCache::read();
    const Model second = ModelCache::read();
    EXPECT_EQ(ModelCache::parseCount, parses + 1);
    EXPECT_EQ(first, second);
    expectModel(first);

    const std::vector<uint32_t> firstTex = bitsOf(first->texCoords(), 2 * size_t(count));
    load(geo, "4\n0.9 0.2\n0.3 0.4\n0.5 0.6\n0.7 0.8\n");
    const Model rewritten = ModelCache::read();
    expectModel(rewritten);
    EXPECT_EQ(rewritten->texCoords()[0], 0.9f);
    EXPECT_EQ(bitsOf(first->texCoords(), 2 * size_t(count)), firstTex);

    const std::string firstDir = dir;
    char pattern[] = "/tmp/kestrion-model-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    load("4\n0 0 9\n0 0 0\n0 0 0\n0 0 0\n", "4\n0 0\n0 1\n1 1\n1 0\n");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    const Model elsewhere = ModelCache::read();
    expectModel(elsewhere);
    EXPECT_EQ(elsewhere->radius, 9.0f);
    EXPECT_EQ(ModelCache::parseCount, parses + 3);

    // The kept bytes parse as the files do, hostile ones and empty ones included.
    load(std::string("5\n1 2 3\n4 5\0 6\n", 15), "9\n0 0\n1e39 1\n0x1p3");
    expectModel(ModelCache::read());
    EXPECT_EQ(count, 1);
    load("", "");
    expectModel(ModelCache::read());

    std::remove((dir + "/ship.geo").c_str());
    std::remove((dir + "/ship.tex").c_str());
    rmdir(dir.c_str());
    dir = firstDir;
    EXPECT_EQ(chdir(home), 0);
}

} // namespace
