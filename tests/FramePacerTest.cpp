#include "app/FramePacer.h"
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// Plays frames against a clock of its own: each frame takes render seconds to draw and swap
// (plus swapWait, when the driver waits for the display), then the pacer's delay. Returns the
// seconds a frame took on average over the frames.
struct FakeLoop {
    FramePacer& pacer;
    double now = 100.0; // seconds
    double lastDelay = 0.0;
    double run(int frames, double render, double swapWait = 0.0) {
        const double start = now;
        for (int i = 0; i < frames; ++i) {
            now += render + swapWait;
            lastDelay = pacer.delayAfterFrame(now);
            EXPECT_GE(lastDelay, 0.0);
            now += lastDelay;
        }
        return (now - start) / frames;
    }
};

TEST(FramePacerTest, HoldsFramesToTheRateAskedForAndNeverBursts) {
    const struct {
        const char* name;
        int option;      // --fps
        bool swapWaits;  // the driver took the swap interval
        double refresh;  // frames a second of the display, 0 unknown
        double render;   // seconds a frame takes
        double interval; // seconds a frame should take
        FramePacer::Mode mode;
    } cases[] = {
        {"--fps 0", 0, false, 60.0, 0.004, 0.004, FramePacer::unpaced},
        {"--fps 50", 50, false, 60.0, 0.004, 0.02, FramePacer::sleepsBetween},
        {"--fps 50, frames slower than that", 50, false, 60.0, 0.03, 0.03,
         FramePacer::sleepsBetween},
        {"the display's 75 Hz, no swap interval", CommandLine::displayRate, false, 75.0, 0.004,
         1.0 / 75, FramePacer::sleepsBetween},
        {"an unknown rate counts as 60 Hz", CommandLine::displayRate, false, 0.0, 0.004, 1.0 / 60,
         FramePacer::sleepsBetween},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer(c.option, c.swapWaits, c.refresh);
        FakeLoop loop{pacer};
        loop.run(10, c.render);
        EXPECT_NEAR(loop.run(600, c.render), c.interval, 1e-6);
        EXPECT_EQ(pacer.mode(), c.mode);
    }
}

TEST(FramePacerTest, ADriverThatWaitsIsTrustedAndOneThatIgnoresItIsReplacedBySleeping) {
    const double refresh = 60.0;
    // A driver whose swaps wait for the display: nothing is added.
    FramePacer honest(CommandLine::displayRate, true, refresh);
    FakeLoop waits{honest};
    EXPECT_NEAR(waits.run(300, 0.004, 1.0 / refresh - 0.004), 1.0 / refresh, 1e-9);
    EXPECT_EQ(honest.mode(), FramePacer::driverWaits);
    EXPECT_EQ(waits.lastDelay, 0.0);

    // One that takes the interval and swaps at once: after one watched run it sleeps instead.
    FramePacer ignored(CommandLine::displayRate, true, refresh);
    FakeLoop fast{ignored};
    fast.run(FramePacer::watchedFrames + 1, 0.004);
    EXPECT_EQ(ignored.mode(), FramePacer::sleepsBetween);
    EXPECT_NEAR(fast.run(600, 0.004), 1.0 / refresh, 1e-6);
}

// After a pause the clock has run on; the first frame then waits no longer than one frame, and
// the ones after keep the rate without a burst to catch up.
TEST(FramePacerTest, ARestartAfterAPauseKeepsTheRate) {
    FramePacer pacer(30, false, 60.0);
    FakeLoop loop{pacer};
    loop.run(10, 0.004);
    loop.now += 120.0;
    pacer.restart();
    loop.run(1, 0.004);
    EXPECT_LE(loop.lastDelay, 1.0 / 30);
    EXPECT_NEAR(loop.run(300, 0.004), 1.0 / 30, 1e-6);
}

} // namespace
