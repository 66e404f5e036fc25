#include "core/SafeFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

class SafeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("kestrion-safe-file-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    static std::string contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Every name in the folder: what a write leaves behind.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder))
            out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path folder;
};

// What each mode does with a file of that name there already, and what it leaves in the folder.
TEST_F(SafeFileTest, EachModeKeepsItsPromiseAndLeavesNoTemporaryFile) {
    struct Case {
        SafeFile::Mode mode;
        bool there;           // a file of that name is there before the write
        bool written;         // the write succeeds
        const char* contents; // the file's contents afterwards
    };
    const Case cases[] = {
        {SafeFile::replace, false, true, "new"},
        {SafeFile::replace, true, true, "new"},
        {SafeFile::neverReplace, false, true, "new"},
        {SafeFile::neverReplace, true, false, "old"},
    };
    for (const Case& c : cases) {
        const fs::path path = folder / "kept.toml";
        fs::remove(path);
        if (c.there)
            std::ofstream(path) << "old";
        std::string problem;
        EXPECT_EQ(SafeFile::write(path.string(), "new", c.mode, &problem), c.written) << problem;
        EXPECT_EQ(contents(path), c.contents);
        EXPECT_EQ(names(), std::vector<std::string>{"kept.toml"}) << "a temporary file is left";
        if (!c.written) {
            EXPECT_EQ(problem, "it is there already, and is left as it is");
        }
    }
}

TEST_F(SafeFileTest, AMissingFolderFailsWithItsReasonAndTheFileTakesTheUsualPermissions) {
    std::string problem;
    EXPECT_FALSE(
        SafeFile::write((folder / "gone" / "kept").string(), "x", SafeFile::replace, &problem));
    EXPECT_EQ(problem, "No such file or directory");

    // The mask as a shell sets it, and the browser's file system's, which masks everything: the
    // owner must still be able to read the file back.
    const struct {
        mode_t mask;
        mode_t permissions;
    } masks[] = {{022, 0644}, {077, 0600}, {0777, 0600}};
    for (const auto& m : masks) {
        const mode_t old = ::umask(m.mask);
        const bool written =
            SafeFile::write((folder / "kept").string(), "x", SafeFile::replace, &problem);
        ::umask(old);
        ASSERT_TRUE(written) << problem;
        struct stat status {};
        ASSERT_EQ(::stat((folder / "kept").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, m.permissions) << "mask " << std::oct << m.mask;
    }
}

// Two games ending at once each write under a name of their own: the file is one whole write,
// never a mix, and nothing else is left.
TEST_F(SafeFileTest, WritesAtOnceLeaveOneWholeFile) {
    const fs::path path = folder / "place";
    const std::string a(1 << 16, 'a'), b(1 << 16, 'b');
    std::vector<std::thread> writers;
    for (int i = 0; i < 8; ++i)
        writers.emplace_back([&, i] {
            std::string problem;
            for (int n = 0; n < 20; ++n)
                ASSERT_TRUE(
                    SafeFile::write(path.string(), i % 2 ? a : b, SafeFile::replace, &problem))
                    << problem;
        });
    for (std::thread& t : writers)
        t.join();
    const std::string kept = contents(path);
    EXPECT_TRUE(kept == a || kept == b);
    EXPECT_EQ(names(), std::vector<std::string>{"place"});
}

} // namespace
