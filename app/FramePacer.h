// FramePacer: holds the frame cycle to the display's rate, or to the rate asked for, so that the
// game draws no frame that nobody sees.
#pragma once

class FramePacer {
public:
    static constexpr double fallbackRate = 60.0; // frames a second when the display's is unknown
    static constexpr int watchedFrames = 30;     // frames per check that the driver really waits
    // A run of frames shorter than this share of the time the display needs for them shows that
    // the driver ignores its swap interval.
    static constexpr double tooFast = 0.7;

    enum Mode {
        unpaced,      // every frame at once (--fps 0, or the browser's animation frames)
        driverWaits,  // the driver's swap waits for the display; watched in case it does not
        sleepsBetween // sleeps until the next frame is due
    };

    // framesPerSecond: the --fps option (0 for no cap, a cap, or CommandLine::displayRate);
    // swapWaits: the driver was asked to wait for the display at each swap and took the request;
    // refreshRate: the display's frames a second, 0 when unknown.
    FramePacer(int framesPerSecond, bool swapWaits, double refreshRate);

    // Sets up the driver for the option (the window's GL context current) and returns the pacer.
    static FramePacer forWindow(int framesPerSecond);

    // A frame was shown at now (seconds on a steady clock): how long to wait before the next.
    double delayAfterFrame(double now);
    // After a pause or a new game the next frame is due at once.
    void restart();
    // Sleeps as delayAfterFrame says, by the steady clock.
    void waitAfterFrame();

    Mode mode() const { return current; }
    double interval() const { return period; } // seconds from one frame to the next, 0 uncapped

private:
    Mode current;
    double period;         // seconds
    bool started = false;  // a frame was shown since the start or the last restart
    double due = 0.0;      // seconds: when the frame being shown was due to start
    double runStart = 0.0; // seconds: the start of the run of frames being watched
    int runFrames = 0;     // frames of that run so far
};
