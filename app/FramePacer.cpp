// FramePacer: holds the frame cycle to the display's rate, or to the rate asked for, so that the
// game draws no frame that nobody sees.
#include "app/FramePacer.h"

#include "app/CommandLine.h"
#include "app/DisplaySync.h"

#include <chrono>
#include <thread>

FramePacer::FramePacer(int framesPerSecond, bool swapWaits, double refreshRate) {
    if (framesPerSecond == 0) {
        current = unpaced;
        period = 0.0;
    } else if (framesPerSecond == CommandLine::displayRate) {
        current = swapWaits ? driverWaits : sleepsBetween;
        period = 1.0 / (refreshRate > 0.0 ? refreshRate : fallbackRate);
    } else {
        current = sleepsBetween;
        period = 1.0 / framesPerSecond;
    }
}

FramePacer FramePacer::forWindow(int framesPerSecond) {
    if (DisplaySync::pacedByPlatform())
        return FramePacer(0, false, 0.0);
    // A cap of our own is kept by sleeping alone: a driver waiting as well would round it to
    // whole refreshes.
    const bool display = framesPerSecond == CommandLine::displayRate;
    const bool swapWaits = DisplaySync::waitForRefresh(display) && display;
    return FramePacer(framesPerSecond, swapWaits, DisplaySync::refreshRate());
}

double FramePacer::delayAfterFrame(double now) {
    if (current == unpaced)
        return 0.0;
    if (!started) {
        started = true;
        runStart = now;
        runFrames = 0;
        if (current != sleepsBetween)
            return 0.0;
        due = now + period;
        return period;
    }
    if (current == driverWaits) {
        // Some drivers take the swap interval and still return from every swap at once
        // (llvmpipe under Xvfb): a run of frames faster than the display unmasks them.
        if (++runFrames < watchedFrames)
            return 0.0;
        const bool ignored = now - runStart < tooFast * watchedFrames * period;
        runStart = now;
        runFrames = 0;
        if (!ignored)
            return 0.0;
        current = sleepsBetween;
        due = now + period;
        return period;
    }
    // due is when the frame just shown was to start.
    const double next = due + period;
    if (now >= next) {
        // A frame late is not made up with a burst of quick ones.
        due = now;
        return 0.0;
    }
    due = next;
    return next - now;
}

void FramePacer::restart() {
    started = false;
}

void FramePacer::waitAfterFrame() {
    using Clock = std::chrono::steady_clock;
    const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    const double delay = delayAfterFrame(now);
    if (delay > 0.0)
        std::this_thread::sleep_for(std::chrono::duration<double>(delay));
}
