#include "input/PausedWait.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Pipes stand in for the window's connection, the pads' devices and the devices' folder watch: a
// pad's pipe carries input events as the kernel's device hands them out.
class PausedWaitTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (int file : open)
            close(file);
    }
    // A pipe that does not block; returns its reading end and keeps its writing end in *writer.
    int pipeFile(int* writer) {
        int ends[2];
        EXPECT_EQ(pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
        open.push_back(ends[1]);
        *writer = ends[1];
        return ends[0];
    }
    static void send(int writer, const std::vector<input_event>& events) {
        const ssize_t bytes = static_cast<ssize_t>(events.size() * sizeof events[0]);
        ASSERT_EQ(write(writer, events.data(), bytes), bytes);
    }
    static input_event event(unsigned short type, unsigned short code, int value) {
        input_event e = {};
        e.type = type;
        e.code = code;
        e.value = value;
        return e;
    }
    static std::string woken(const PausedWait::Woken& w) {
        return std::string(w.window ? "window " : "") + (w.pads ? "pads " : "") +
               (w.devices ? "devices" : "");
    }

    std::vector<int> open; // files the test closes at its end
};

TEST_F(PausedWaitTest, OnlyTheWindowAButtonOrADeviceEndTheWait) {
    int windowWriter, padWriter, otherPadWriter, deviceWriter;
    const int window = pipeFile(&windowWriter);
    std::vector<int> pads = {pipeFile(&padWriter), -1, pipeFile(&otherPadWriter)};
    const int devices = pipeFile(&deviceWriter);
    open.insert(open.end(), {window, devices});
    auto wait = [&] { return woken(PausedWait::wait(window, pads, devices, 0)); };
    const input_event sync = event(EV_SYN, SYN_REPORT, 0);

    EXPECT_EQ(wait(), "") << "nothing happened";

    // A stick or a trigger moving is read and forgotten.
    send(padWriter, {event(EV_ABS, ABS_X, 20000), sync, event(EV_ABS, ABS_RZ, 255), sync});
    EXPECT_EQ(wait(), "");
    EXPECT_EQ(wait(), "");

    // A button going down or up, on either pad, and events lost, wake the wait once.
    for (const input_event& button : {event(EV_KEY, BTN_START, 1), event(EV_KEY, BTN_START, 0),
                                      event(EV_SYN, SYN_DROPPED, 0)}) {
        send(otherPadWriter, {event(EV_ABS, ABS_Y, -3), button, sync});
        EXPECT_EQ(wait(), "pads ") << button.type << " " << button.code;
        EXPECT_EQ(wait(), "") << "the event was left to wake it again";
    }

    send(deviceWriter, {sync});
    EXPECT_EQ(wait(), "devices");
    EXPECT_EQ(wait(), "");

    // The window's connection is GLUT's to read: it stays readable, and every wait ends at once.
    ASSERT_EQ(write(windowWriter, "x", 1), 1);
    EXPECT_EQ(wait(), "window ");
    EXPECT_EQ(woken(PausedWait::wait(window, pads, devices, -1)), "window ");
}

// An unplugged pad's device reports a hang-up for ever after: it wakes the wait once, and its file
// is let go so that the next wait blocks again.
TEST_F(PausedWaitTest, APadThatFailsWakesOnceAndIsLetGo) {
    int windowWriter, padWriter, keptWriter;
    const int window = pipeFile(&windowWriter);
    const int kept = pipeFile(&keptWriter);
    std::vector<int> pads = {pipeFile(&padWriter), kept};
    open.push_back(window);
    close(padWriter);
    open.erase(std::find(open.begin(), open.end(), padWriter));

    EXPECT_EQ(woken(PausedWait::wait(window, pads, -1, 0)), "pads ");
    EXPECT_EQ(pads, (std::vector<int>{-1, kept}));
    EXPECT_EQ(woken(PausedWait::wait(window, pads, -1, 0)), "");
    open.push_back(kept);
}

} // namespace
