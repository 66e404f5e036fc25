#include "app/DataFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A scratch tree laid out like an unpacked install: <root>/games holds the program, and any of
// the folders the game may look in can be given data files.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kestrion-data-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        executable = (root / "games").string();
        installed = fs::path(executable) / DataFolder::installedFromExecutable;
        built = fs::path(executable) / DataFolder::builtFromExecutable;
        for (const fs::path& folder : {working(), environment(), fs::path(executable)})
            fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path working() const { return root / "somewhere"; }
    fs::path environment() const { return root / "chosen"; }
    static void give(const fs::path& folder, const char* file = "ship.geo") {
        fs::create_directories(folder);
        std::ofstream(folder / file) << "0\n";
    }
    std::string choose(const char* environmentValue) const {
        return DataFolder::choose(working().string(), environmentValue, executable);
    }

    fs::path root, installed, built;
    std::string executable;
};

TEST_F(DataFolderTest, TakesTheFirstFolderThatHoldsData) {
    const std::string env = environment().string();
    // Nothing anywhere: the game stays where it was started.
    EXPECT_EQ(choose(env.c_str()), "");

    give(built);
    EXPECT_TRUE(fs::equivalent(choose(env.c_str()), built));
    give(installed);
    EXPECT_TRUE(fs::equivalent(choose(env.c_str()), installed));
    give(environment(), "stars.bmp");
    EXPECT_EQ(choose(env.c_str()), env);
    // Unset or empty, the variable is passed over.
    EXPECT_TRUE(fs::equivalent(choose(nullptr), installed));
    EXPECT_TRUE(fs::equivalent(choose(""), installed));
    // A working directory with data wins over all of them.
    give(working(), "mars.bmp");
    EXPECT_EQ(choose(env.c_str()), "");
}

TEST_F(DataFolderTest, OnlyTheGamesFilesMakeADataFolder) {
    give(working(), "notes.txt");
    fs::create_directories(working() / "ship.geo"); // a folder, not a file
    give(built, "explosion.bmp");
    EXPECT_FALSE(DataFolder::holdsData(working().string()));
    EXPECT_TRUE(DataFolder::holdsData(built.string()));
    EXPECT_TRUE(fs::equivalent(choose(nullptr), built));
    // A variable naming a folder that does not exist is passed over like an empty one.
    EXPECT_TRUE(fs::equivalent(choose((root / "missing").c_str()), built));
}

TEST_F(DataFolderTest, WithoutTheExecutablesFolderOnlyTheVariableIsTried) {
    give(environment());
    EXPECT_EQ(DataFolder::candidates(environment().c_str(), ""),
              std::vector<std::string>{environment().string()});
    EXPECT_TRUE(DataFolder::candidates(nullptr, "").empty());
}

TEST_F(DataFolderTest, EnterChangesToTheChosenFolder) {
    const fs::path before = fs::current_path();
    give(environment());
    ASSERT_EQ(chdir(working().c_str()), 0);
    ASSERT_EQ(setenv(DataFolder::environmentVariable, environment().c_str(), 1), 0);
    EXPECT_EQ(DataFolder::enter(), environment().string());
    EXPECT_TRUE(fs::equivalent(fs::current_path(), environment()));
    unsetenv(DataFolder::environmentVariable);
    fs::current_path(before);
}

TEST(DataFolderExecutableTest, FindsTheFolderOfTheRunningProgram) {
    const std::string folder = DataFolder::executableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(fs::exists(fs::path(folder) / "kestrion_tests"));
}

} // namespace
