// The real game paused by iconifying its window and by 'p', and its frames paced, played through
// the X server it runs on.
#include "support/GameWindowFixture.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// The CPU time a process has used so far, its threads (llvmpipe's) included, in seconds.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name in brackets may hold spaces; the fields after it are fixed.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1.0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    return double(utime + stime) / sysconf(_SC_CLK_TCK);
}

// How often the process's main thread has given up the processor to wait so far: each time, it
// woke again after.
long wakeUps(pid_t pid) {
    const std::string task = std::to_string(pid);
    std::ifstream in("/proc/" + task + "/task/" + task + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

class PauseEndToEndTest : public GameWindowFixture {
protected:
    // CPU seconds the game uses in the given time.
    double cpuOver(int milliseconds) {
        const double before = cpuSeconds(game->pid);
        pause(milliseconds);
        return cpuSeconds(game->pid) - before;
    }
    // White pixels where the "Paused" line stands: from 0.45 of the width, its baseline at 0.7 of
    // the height from the bottom.
    int pausedLine(const Image& shot) {
        const int x = shot.width * 45 / 100, baseline = shot.height - shot.height * 70 / 100;
        return shot.whiteIn(x, baseline - 12, x + 6 * 8, baseline + 2);
    }
};

// There is no window manager under Xvfb, so the test does a window manager's part: xdotool asks
// for the window to be iconified (a WM_CHANGE_STATE message to the root window), and the test
// unmaps it on that request, as a window manager would, and later maps it again.
TEST_F(PauseEndToEndTest, IconifyingPausesUntilPAndThePauseUsesNoCpu) {
    ASSERT_NO_FATAL_FAILURE(startGame(460, 160));
    EXPECT_EQ(pausedLine(screenshot()), 0);

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window id = static_cast<Window>(std::stoul(window));
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    output("xdotool windowminimize " + window);
    const Atom changeState = XInternAtom(display, "WM_CHANGE_STATE", False);
    bool asked = false;
    const auto giveUp = Clock::now() + std::chrono::seconds(10);
    while (!asked && Clock::now() < giveUp) {
        while (!asked && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            asked = event.type == ClientMessage && event.xclient.window == id &&
                    event.xclient.message_type == changeState &&
                    event.xclient.data.l[0] == IconicState;
        }
        if (!asked)
            pause(20);
    }
    ASSERT_TRUE(asked) << "xdotool asked for no iconified window";
    XUnmapWindow(display, id);
    XSync(display, False);
    pause(500);

    // Iconified, then shown again: no frame runs in either, and the picture says why.
    const double hiddenCpu = cpuOver(2000);
    XMapWindow(display, id);
    XSync(display, False);
    pause(500);
    const Image shown = screenshot();
    const long wokenBefore = wakeUps(game->pid);
    const double shownCpu = cpuOver(2000);
    const long woken = wakeUps(game->pid) - wokenBefore;
    EXPECT_GT(pausedLine(shown), 15) << "no \"Paused\" line on the window shown again";
    EXPECT_EQ(crosshairArms(shown), 4) << "the last picture is not on the screen";
    // A frame takes milliseconds of CPU; a paused game only answers the window's events.
    EXPECT_LT(hiddenCpu, 0.2) << "the game ran on while iconified";
    EXPECT_LT(shownCpu, 0.2) << "the game went on without 'p'";
    // Nothing runs on a clock while paused (looking at the pads 100 times a second woke it 200
    // times): only the window's events, such as other windows passing over it, wake it.
    EXPECT_GE(woken, 0);
    EXPECT_LT(woken, 25) << "the paused game kept waking up";
    std::printf("CPU seconds in 2 s paused: %.3f iconified, %.3f shown again (woken %ld times)\n",
                hiddenCpu, shownCpu, woken);

    press("p");
    const double runningCpu = cpuOver(2000);
    EXPECT_GT(runningCpu, 0.05) << "'p' did not let the game go on";
    EXPECT_EQ(pausedLine(screenshot()), 0);
    std::printf("CPU seconds in 2 s running again: %.3f\n", runningCpu);
    XCloseDisplay(display);
    EXPECT_FALSE(game->waitForExit(0)) << game->errors();
}

// The CPU a paced game uses against one without a cap, over the same ten seconds of play each:
// reported, not judged, as it depends on what else the machine runs.
TEST_F(PauseEndToEndTest, PacedGameCpuAgainstNoCapIsReported) {
    double cpu[2] = {};
    const char* names[2] = {"paced (default)", "--fps 0"};
    for (int i = 0; i < 2; ++i) {
        window.clear();
        ASSERT_NO_FATAL_FAILURE(startGame(880, 20, KESTRION_BINARY, KESTRION_DATA_DIR, {},
                                          i == 0 ? std::vector<std::string>{}
                                                 : std::vector<std::string>{"--fps", "0"}));
        cpu[i] = cpuOver(10000);
        EXPECT_GT(cpu[i], 0.0);
        EXPECT_FALSE(game->waitForExit(0)) << names[i] << ": " << game->errors();
        game.reset();
    }
    std::printf("CPU seconds over 10 s of play: %.2f %s, %.2f %s\n", cpu[0], names[0], cpu[1],
                names[1]);
    RecordProperty("paced_cpu_seconds", std::to_string(cpu[0]));
    RecordProperty("uncapped_cpu_seconds", std::to_string(cpu[1]));
}

} // namespace
