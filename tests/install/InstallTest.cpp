// The game as an install leaves it, started from a folder that has nothing to do with it.
#include "support/GameWindowFixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

class InstallTest : public GameWindowFixture {
protected:
    // What the whole scene shows at the start when every file was found: the sun's orange disc
    // ahead, stars around it, and nowhere the magenta of the picture given for a missing image.
    void expectTheFullScene() {
        const Image shot = screenshot();
        ASSERT_EQ(shot.width, 400);
        const int cx = shot.width / 2, cy = shot.height / 2;
        int warm = 0, magenta = 0, stars = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const unsigned char* p = shot.at(x, y);
                const bool nearCentre = std::abs(x - cx) < 30 && std::abs(y - cy) < 30;
                warm += nearCentre && p[0] > 180 && p[0] > p[2] + 80;
                magenta += p[0] > 200 && p[1] < 80 && p[2] > 200;
                stars += !nearCentre && p[0] + p[1] + p[2] > 450;
            }
        EXPECT_GT(warm, 800) << "no sun ahead";
        EXPECT_LT(magenta, 10) << "an image was not found";
        EXPECT_GT(stars, 30) << "no stars";
        // The test machine has no sound card; any other line would be a file not found.
        std::string errors = game->errors();
        if (errors == "No audio device: playing without sound\n")
            errors.clear();
        EXPECT_EQ(errors, "");
        EXPECT_FALSE(game->waitForExit(0)) << "the game ended";
    }

    // The window's icon, read from the icon theme of the tree the game was started from.
    void expectTheIcon() {
        const std::string icon = output("xprop -id " + window + " _NET_WM_ICON");
        EXPECT_NE(icon.find("Icon (16 x 16):"), std::string::npos) << icon.substr(0, 200);
        EXPECT_NE(icon.find("Icon (128 x 128):"), std::string::npos);
    }

    // A folder holding none of the game's files; the variable names a data folder, or is unset.
    void startFromElsewhere(const fs::path& binary, int left, int top,
                            const std::string& dataDir = "") {
        ASSERT_TRUE(fs::exists(binary)) << binary;
        ASSERT_NO_FATAL_FAILURE(startGame(left, top, binary.string(), elsewhere().string(),
                                          {{"KESTRION_DATA_DIR", dataDir}}));
    }
    fs::path elsewhere() {
        const fs::path folder = fs::path(scratch) / "elsewhere";
        fs::create_directories(folder);
        return folder;
    }
    // The build's program copied alone into the scratch folder, with no data beside it.
    fs::path lonelyCopy() {
        const fs::path copy = fs::path(scratch) / "bin" / "kestrion";
        fs::create_directories(copy.parent_path());
        fs::copy_file(KESTRION_BINARY, copy);
        return copy;
    }
};

TEST_F(InstallTest, AnInstalledTreeShowsTheFullSceneFromAnyFolder) {
    ASSERT_NO_FATAL_FAILURE(startFromElsewhere(
        fs::path(KESTRION_INSTALL_TREE) / KESTRION_INSTALL_BINDIR / "kestrion", 240, 420));
    expectTheFullScene();
    expectTheIcon();
}

TEST_F(InstallTest, TheUnpackedPackageShowsTheFullSceneFromAnyFolder) {
    ASSERT_NO_FATAL_FAILURE(
        startFromElsewhere(fs::path(KESTRION_PACKAGE_ROOT) / "usr/games/kestrion", 660, 430));
    expectTheFullScene();
    expectTheIcon();
}

TEST_F(InstallTest, TheVariableNamesTheDataFolderOfAProgramWithNoneBesideIt) {
    ASSERT_NO_FATAL_FAILURE(startFromElsewhere(lonelyCopy(), 240, 0, KESTRION_DATA_DIR));
    expectTheFullScene();
}

TEST_F(InstallTest, WithTheDataNowhereTheGameRunsWhereItWasStarted) {
    // The first model file is read while the scene is built, and its absence ends the game.
    GameProcess run(lonelyCopy().string(), elsewhere().string(), scratch + "/stderr.txt", {},
                    {{"KESTRION_DATA_DIR", (fs::path(scratch) / "no-such-folder").string()}});
    ASSERT_TRUE(run.waitForExit(20000)) << "the game kept running";
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    EXPECT_EQ(run.errors(), "ship.geo not found\n");
}

} // namespace
