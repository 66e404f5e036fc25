// Pictures of the real game: a replay's picture at a moment of its play, the same every time, and
// the picture key's file of the window as it shows the game, in a pictures folder of the test's.
#include "support/GameWindowFixture.h"
#include "support/PngFile.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string goldenFolder = KESTRION_SOURCE_DIR "/tests/golden";

struct ProgramOutcome {
    int status;
    std::string out, err;
};

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// How many colours a picture holds: a blank or cleared one has one or two.
size_t coloursIn(const Image& image) {
    std::set<unsigned> colours;
    for (size_t i = 0; i + 2 < image.rgb.size(); i += 3)
        colours.insert(unsigned(image.rgb[i]) << 16 | unsigned(image.rgb[i + 1]) << 8 |
                       image.rgb[i + 2]);
    return colours.size();
}

class PictureEndToEndTest : public GameWindowFixture {
protected:
    // The program run to its end in the test's folder (the game finds its data beside itself), on
    // the test's display, with state and settings folders of the test's own.
    ProgramOutcome run(const std::string& arguments) {
        const std::string out = scratch + "/out.txt", err = scratch + "/err.txt";
        const int raw =
            std::system(("cd '" + scratch + "' && env XDG_STATE_HOME=" + scratch +
                         "/state XDG_CONFIG_HOME=" + scratch + "/config timeout 120 " +
                         std::string(KESTRION_BINARY) + " " + arguments + " >" + out + " 2>" + err)
                            .c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, bytesOf(out), bytesOf(err)};
    }
};

TEST_F(PictureEndToEndTest, AReplaysPictureAtAMomentIsTheSameEveryTime) {
    const std::string replay = goldenFolder + "/drift.kreplay";
    const std::string first = scratch + "/first.png", second = scratch + "/second.png";
    const std::string earlier = scratch + "/earlier.png";
    const ProgramOutcome a =
        run("--replay " + replay + " --at 12.5 --shot " + first + " -geometry 320x240");
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.err, "");
    const ProgramOutcome b =
        run("-geometry 320x240 --shot " + second + " --at 12.5 --replay " + replay);
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(bytesOf(first), bytesOf(second)) << "two pictures of one moment differ";
    // Its line is that of the frames played up to the moment, and names the same state.
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out.find(" s of play, state "), std::string::npos) << a.out;

    const Image picture = readPng(first);
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(picture.height, 240);
    EXPECT_GT(coloursIn(picture), 100u) << "no scene in the picture";

    // Another moment is another picture.
    const ProgramOutcome c =
        run("--replay " + replay + " --at 3 --shot " + earlier + " -geometry 320x240");
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_NE(bytesOf(earlier), bytesOf(first));
    EXPECT_NE(c.out, a.out);
}

// Without --at the picture is of the end, where the line is the one --verify prints of the whole
// game; at the game's own size when -geometry gives none.
TEST_F(PictureEndToEndTest, WithoutAMomentThePictureIsOfTheEnd) {
    const std::string replay = goldenFolder + "/drift.kreplay";
    const ProgramOutcome shot = run("--replay " + replay + " --shot end.png");
    ASSERT_EQ(shot.status, 0) << shot.err;
    const ProgramOutcome verified = run("--verify " + replay);
    EXPECT_EQ(shot.out, verified.out);
    // A relative file is the one in the folder the command was run in.
    const Image picture = readPng(scratch + "/end.png");
    EXPECT_EQ(picture.width, 400);
    EXPECT_EQ(picture.height, 400);
}

TEST_F(PictureEndToEndTest, AMomentPastTheEndIsRefusedWithStatusTwo) {
    const std::string replay = goldenFolder + "/drift.kreplay";
    const std::string file = scratch + "/late.png";
    const ProgramOutcome late = run("--replay " + replay + " --at 20.197 --shot " + file);
    EXPECT_EQ(late.status, 2);
    EXPECT_EQ(late.out, "");
    EXPECT_EQ(late.err, "kestrion: " + replay +
                            ": the moment 20.197 s is past the replay's end at 20.196 s\n");
    EXPECT_FALSE(fs::exists(file));
    // The end itself is a moment of the replay.
    const ProgramOutcome atTheEnd = run("--replay " + replay + " --at 20.196 --shot " + file);
    EXPECT_EQ(atTheEnd.status, 0) << atTheEnd.err;
    EXPECT_TRUE(fs::exists(file));
}

// The paused picture stays as it is, so the file holds exactly what the screen shows; the next
// one, taken with the first one's note on the screen, is a file of its own.
TEST_F(PictureEndToEndTest, ThePictureKeySavesTheWindowsPictureIntoThePicturesFolder) {
    const std::string pictures = scratch + "/pictures";
    ASSERT_NO_FATAL_FAILURE(startGame(300, 60, KESTRION_BINARY, KESTRION_DATA_DIR,
                                      {{"XDG_PICTURES_DIR", pictures}, {"HOME", scratch + "/home"}},
                                      {"--mute", "--no-record"}));
    press("space");
    pause(300);
    press("p");
    pause(300);
    const Image screen = screenshot();
    const std::string folder = pictures + "/Kestrion";
    const auto waitForFiles = [&](size_t count) {
        std::vector<std::string> files;
        for (const auto giveUp = Clock::now() + std::chrono::seconds(10);
             files.size() < count && Clock::now() < giveUp; pause(100)) {
            files.clear();
            std::error_code ignored;
            // A picture being written lies under a name of its own until it is whole.
            for (const auto& entry : fs::directory_iterator(folder, ignored))
                if (entry.path().extension() == ".png")
                    files.push_back(entry.path().string());
        }
        return files;
    };
    press("F12");
    const std::vector<std::string> first = waitForFiles(1);
    ASSERT_EQ(first.size(), 1u) << game->errors();
    press("F12");
    const std::vector<std::string> both = waitForFiles(2);
    ASSERT_EQ(both.size(), 2u) << game->errors();
    EXPECT_EQ(game->errors(), "");
    EXPECT_FALSE(fs::exists(scratch + "/home/Pictures")) << "wrote into the home folder";
    for (const std::string& file : both) {
        SCOPED_TRACE(file);
        const Image picture = readPng(file);
        ASSERT_EQ(picture.width, 400);
        ASSERT_EQ(picture.height, 400);
        EXPECT_EQ(crosshairArms(picture), 4);
        if (file != first.front())
            continue;
        ASSERT_EQ(screen.rgb.size(), picture.rgb.size());
        size_t differing = 0;
        for (size_t i = 0; i < picture.rgb.size(); ++i)
            differing += picture.rgb[i] != screen.rgb[i];
        EXPECT_EQ(differing, 0u) << "the file differs from the screen";
    }
}

TEST_F(PictureEndToEndTest, APicturesFolderThatCannotBeMadeCostsOneLineAndNotTheGame) {
    const std::string blocked = scratch + "/blocked";
    std::ofstream(blocked) << "a file where the pictures folder would be";
    ASSERT_NO_FATAL_FAILURE(startGame(700, 300, KESTRION_BINARY, KESTRION_DATA_DIR,
                                      {{"XDG_PICTURES_DIR", blocked}}, {"--mute", "--no-record"}));
    press("F12");
    std::string errors;
    for (const auto giveUp = Clock::now() + std::chrono::seconds(10);
         errors.empty() && Clock::now() < giveUp; pause(100))
        errors = game->errors();
    EXPECT_EQ(errors.rfind("kestrion: no picture saved: cannot make the folder " + blocked, 0), 0u)
        << errors;
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "more than one line: " << errors;
    pause(300);
    EXPECT_FALSE(game->waitForExit(0)) << "the game ended";
    EXPECT_EQ(crosshairArms(screenshot()), 4);
}

} // namespace
