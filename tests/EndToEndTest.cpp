// The real game, played through the X server it runs on: key presses with xdotool, screenshots
// with ImageMagick's import.
#include "support/AudioConfig.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

void pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

using Clock = std::chrono::steady_clock;

// Runs a program (killed after 10 s, so a stalled X server cannot hang the test) and returns what
// it wrote to standard output.
std::string output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(("timeout 10 " + command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

// A screenshot as 8-bit RGB rows from the top down.
struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* at(int x, int y) const {
        return &rgb[(static_cast<size_t>(y) * width + x) * 3];
    }
    bool white(int x, int y) const {
        const unsigned char* p = at(x, y);
        return p[0] >= 230 && p[1] >= 230 && p[2] >= 230;
    }
    int whiteIn(int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                n += white(x, y) ? 1 : 0;
        return n;
    }
};

// Parses binary PPM (P6, maxval 255) as import writes it.
Image parsePpm(const std::string& data) {
    Image image;
    std::istringstream in(data);
    std::string magic;
    int maxValue = 0;
    in >> magic >> image.width >> image.height >> maxValue;
    if (magic != "P6" || maxValue != 255 || image.width <= 0 || image.height <= 0)
        return Image();
    in.get(); // the one white-space character before the pixels
    const size_t bytes = static_cast<size_t>(image.width) * image.height * 3;
    image.rgb.resize(bytes);
    in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(bytes));
    if (static_cast<size_t>(in.gcount()) != bytes)
        return Image();
    return image;
}

// The game as a child process in a given working directory, its standard error in a file.
class GameProcess {
public:
    // geometry, when given, goes to GLUT's own -geometry option: where the window opens.
    // options are passed on after the geometry.
    GameProcess(const std::string& folder, const std::string& errorFile_,
                const std::string& geometry = "", const std::vector<std::string>& options = {})
        : errorFile(errorFile_) {
        std::vector<std::string> args = {"kestrion"};
        if (!geometry.empty())
            args.insert(args.end(), {"-geometry", geometry});
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            if (chdir(folder.c_str()) != 0)
                _exit(127);
            if (std::freopen(errorFile.c_str(), "w", stderr) == nullptr)
                _exit(127);
            execv(KESTRION_BINARY, argv.data());
            _exit(127);
        }
    }
    ~GameProcess() {
        if (pid > 0 && !exited) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    // Waits up to the given time for the process to end on its own; true if it did.
    bool waitForExit(int milliseconds) {
        for (int waited = 0; waited <= milliseconds; waited += 50) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                return true;
            }
            pause(50);
        }
        return false;
    }

    std::string errors() const {
        std::ifstream in(errorFile);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    pid_t pid = -1;
    int status = 0;
    bool exited = false;
    std::string errorFile;
};

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs on an X server (xvfb-run)";
        ASSERT_TRUE(fs::exists(fs::path(KESTRION_DATA_DIR) / "ship.geo"));
        char pattern[] = "/tmp/kestrion-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }

    // Without a window manager a window opens at the screen's top left corner unless told
    // otherwise, and there the GL tests running alongside open and close theirs. So each game
    // opens at a place of its own on the 1280 x 1024 screen, is raised before each shot, and the
    // shot is cut from the whole screen (asking import for one window by id makes it walk a window
    // tree that other tests are changing, which can fail).
    Image screenshot() {
        output("xdotool windowraise " + window);
        return parsePpm(output("import -window root -crop " + area + " -depth 8 ppm:-"));
    }
    void press(const std::string& key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            output("xdotool key --window " + window + " " + key);
            pause(20);
        }
    }

    // The window's place and size as the server has them, as an X geometry WIDTHxHEIGHT+X+Y.
    static std::string geometryOf(const std::string& id) {
        std::istringstream lines(output("xdotool getwindowgeometry --shell " + id));
        std::map<std::string, std::string> field;
        for (std::string line; std::getline(lines, line);)
            if (line.find('=') != std::string::npos)
                field[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
        if (!(field.count("X") && field.count("Y") && field.count("WIDTH") &&
              field.count("HEIGHT")))
            return "";
        return field["WIDTH"] + "x" + field["HEIGHT"] + "+" + field["X"] + "+" + field["Y"];
    }

    // Starts the game in the data folder with its window at the given place, and waits until the
    // window titled "Kestrion" there shows the running scene with the crosshair. The window
    // carries no process id, so its place is what tells it from the windows of other games.
    void startGame(int left, int top, const std::vector<std::string>& options = {}) {
        area = "400x400+" + std::to_string(left) + "+" + std::to_string(top);
        game.reset(new GameProcess(KESTRION_DATA_DIR, scratch + "/stderr.txt", area, options));
        const auto giveUp = Clock::now() + std::chrono::seconds(20);
        while (window.empty() && Clock::now() < giveUp) {
            std::istringstream ids(output("xdotool search --name '^Kestrion$'"));
            for (std::string id; window.empty() && std::getline(ids, id);)
                if (geometryOf(id) == area)
                    window = id;
            if (window.empty())
                pause(100);
        }
        ASSERT_FALSE(window.empty())
            << "no window titled Kestrion at " << area << ": " << game->errors();
        while (Clock::now() < giveUp) {
            const Image shot = screenshot();
            if (shot.width > 0 && crosshairArms(shot) == 4)
                return;
            pause(100);
        }
        FAIL() << "the game never showed its crosshair at " << area;
    }

    // How many of the crosshair's four arms are drawn in white around the window's centre.
    static int crosshairArms(const Image& shot) {
        const int cx = shot.width / 2, cy = shot.height / 2;
        const int arm = shot.width / 20; // 0.05 of the window
        int left = 0, right = 0, up = 0, down = 0;
        for (int i = 3; i < arm - 1; ++i) {
            bool l = false, r = false, u = false, d = false;
            for (int j = -2; j <= 1; ++j) {
                l = l || shot.white(cx - i, cy + j);
                r = r || shot.white(cx + i, cy + j);
                u = u || shot.white(cx + j, cy - i);
                d = d || shot.white(cx + j, cy + i);
            }
            left += l;
            right += r;
            up += u;
            down += d;
        }
        const int needed = (arm - 4) * 9 / 10;
        return (left >= needed) + (right >= needed) + (up >= needed) + (down >= needed);
    }

    // The coordinates line starts at 0.55 of the width and has its baseline at 0.55 of the height
    // from the bottom; the mirrored box left of and below the centre holds no text.
    struct Region {
        int left, top, right, bottom;
    };
    static Region textRegion(const Image& shot) {
        const int x = shot.width * 55 / 100, baseline = shot.height - shot.height * 55 / 100;
        return {x, baseline - 14, x + 90, baseline + 3};
    }
    // The cell of the seventh character, the last digit of "0, 0, 9": the z coordinate.
    static Region lastDigit(const Image& shot) {
        const Region t = textRegion(shot);
        const int glyph = 8; // pixels, GLUT_BITMAP_8_BY_13
        return {t.left + 6 * glyph - 1, t.top + 1, t.left + 7 * glyph + 1, t.bottom};
    }
    static Region mirroredRegion(const Image& shot) {
        const Region t = textRegion(shot);
        return {shot.width - t.right, shot.height - t.bottom, shot.width - t.left,
                shot.height - t.top};
    }
    static int whiteIn(const Image& shot, const Region& r) {
        return shot.whiteIn(r.left, r.top, r.right, r.bottom);
    }
    // Pixels of the region that are white in one shot and not in the other.
    static int whiteDifference(const Image& a, const Image& b, const Region& r) {
        int n = 0;
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x)
                n += a.white(x, y) != b.white(x, y) ? 1 : 0;
        return n;
    }
    // Pixels of the middle third that got brighter by more than 60 in sum of the channels.
    static int brighterPixels(const Image& before, const Image& after) {
        int n = 0;
        for (int y = after.height / 3; y < after.height * 2 / 3; ++y)
            for (int x = after.width / 3; x < after.width * 2 / 3; ++x) {
                const unsigned char* a = before.at(x, y);
                const unsigned char* b = after.at(x, y);
                n += (b[0] + b[1] + b[2]) - (a[0] + a[1] + a[2]) > 60 ? 1 : 0;
            }
        return n;
    }

    std::string scratch;
    std::unique_ptr<GameProcess> game;
    std::string window;
    std::string area; // the window on the screen, as an X geometry WIDTHxHEIGHT+X+Y
};

TEST_F(EndToEndTest, StartShowsTitleCrosshairCoordinatesAndTheSunAhead) {
    ASSERT_NO_FATAL_FAILURE(startGame(440, 0));
    EXPECT_EQ(output("xdotool getwindowname " + window), "Kestrion\n");
    const Image shot = screenshot();
    ASSERT_GT(shot.width, 100);

    EXPECT_EQ(crosshairArms(shot), 4);
    const int text = whiteIn(shot, textRegion(shot));
    const int elsewhere = whiteIn(shot, mirroredRegion(shot));
    EXPECT_GT(text, 25) << "the coordinates line right of and above the centre";
    EXPECT_GT(text, 3 * elsewhere + 10);

    // The sun straight ahead: a disc of orange and yellow around the centre (the crosshair's
    // lines aside).
    const int cx = shot.width / 2, cy = shot.height / 2;
    int disc = 0, warm = 0;
    for (int y = cy - 15; y <= cy + 15; ++y)
        for (int x = cx - 15; x <= cx + 15; ++x) {
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > 15 * 15 || std::abs(x - cx) < 3 ||
                std::abs(y - cy) < 3)
                continue;
            ++disc;
            const unsigned char* p = shot.at(x, y);
            warm += (p[0] > 180 && p[0] > p[2] + 80) ? 1 : 0;
        }
    EXPECT_GT(warm, disc * 8 / 10);
}

TEST_F(EndToEndTest, SpaceFiresAShotThatLeavesTheShip) {
    ASSERT_NO_FATAL_FAILURE(startGame(860, 0));
    const Image before = screenshot();
    press("space");
    pause(1000);
    const Image near = screenshot();
    pause(2500);
    const Image far = screenshot();
    ASSERT_GT(far.width, 0);
    // The glow starts just ahead of the camera, far larger than anything in the view, and shrinks
    // as it flies ahead of the ship.
    const int nearGlow = brighterPixels(before, near);
    const int farGlow = brighterPixels(before, far);
    EXPECT_GT(nearGlow, 5000);
    EXPECT_GT(farGlow, 100);
    EXPECT_LT(farGlow, nearGlow);
}

// The sound goes to OpenAL Soft's wave writer, whose file appears when the game opens the device.
TEST_F(EndToEndTest, MuteKeepsTheAudioDeviceClosed) {
    AudioConfig recorder = AudioConfig::recorder();
    const fs::path recording = recorder.recording();
    ASSERT_NO_FATAL_FAILURE(startGame(860, 560, {"--mute"}));
    // The window shows only once GLUT's loop runs, after the sound would have started.
    EXPECT_FALSE(fs::exists(recording));
    EXPECT_EQ(game->errors(), "");
    game.reset();
    window.clear();

    ASSERT_NO_FATAL_FAILURE(startGame(20, 600));
    EXPECT_TRUE(fs::exists(recording)) << game->errors();
}

TEST_F(EndToEndTest, CoordinatesChangeAsTheShipFlies) {
    ASSERT_NO_FATAL_FAILURE(startGame(440, 560));
    const Image start = screenshot();
    ASSERT_GT(start.width, 0);
    const Region text = textRegion(start);
    const Region digit = lastDigit(start);
    ASSERT_GT(whiteIn(start, digit), 5);
    press("q", 20);
    // Thrust along the drift and the sun's pull carry the ship from z = 9 towards 8.
    bool changed = false;
    int mostChanged = 0;
    const auto giveUp = Clock::now() + std::chrono::seconds(12);
    while (!changed && Clock::now() < giveUp) {
        pause(250);
        const Image now = screenshot();
        // Only while the ship is alive does the display show the coordinates.
        if (now.width != start.width || now.height != start.height || crosshairArms(now) != 4)
            continue;
        const int difference = whiteDifference(start, now, digit);
        mostChanged = std::max(mostChanged, difference);
        changed = difference >= 6 && whiteIn(now, text) > 25;
    }
    EXPECT_TRUE(changed) << "the z coordinate never changed; at most " << mostChanged
                         << " pixels of its digit did";
}

TEST_F(EndToEndTest, AMissingModelFileEndsTheGameWithOneLineAndStatusZero) {
    const struct {
        const char* missing;
        const char* message;
    } cases[] = {{"ship.geo", "ship.geo not found\n"}, {"ship.tex", "ship.tex not found\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        const fs::path folder = fs::path(scratch) / c.missing;
        fs::copy(KESTRION_DATA_DIR, folder, fs::copy_options::recursive);
        fs::remove(folder / c.missing);
        GameProcess run(folder.string(), scratch + "/" + c.missing + ".stderr");
        ASSERT_TRUE(run.waitForExit(20000)) << "the game kept running";
        ASSERT_TRUE(WIFEXITED(run.status));
        EXPECT_EQ(WEXITSTATUS(run.status), 0);
        EXPECT_EQ(run.errors(), c.message);
    }
}

} // namespace
