// PausedWait: how a paused game waits without looking at anything on a clock: until the window's
// connection has input, a pad's button moves, or an input device comes or goes.
#include "input/PausedWait.h"

#include <linux/input.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Reads all that waits on a file opened not to block, and forgets it.
void drain(int file) {
    alignas(inotify_event) char buffer[4096];
    while (read(file, buffer, sizeof buffer) > 0) {
    }
}

} // namespace

PausedWait::Woken PausedWait::wait(int windowFile, std::vector<int>& padFiles, int deviceFile,
                                   int timeoutMs) {
    const size_t firstPad = 2; // after the window's and the devices' files
    std::vector<pollfd> files(firstPad + padFiles.size());
    Woken woken;
    for (;;) {
        // poll leaves out negative descriptors.
        files[0] = {windowFile, POLLIN, 0};
        files[1] = {deviceFile, POLLIN, 0};
        for (size_t i = 0; i < padFiles.size(); ++i)
            files[firstPad + i] = {padFiles[i], POLLIN, 0};
        const int ready = poll(files.data(), files.size(), timeoutMs);
        // A signal or a failure goes back to the main loop, which asks again.
        if (ready <= 0)
            return woken;
        woken.window = files[0].revents != 0;
        if (files[1].revents != 0) {
            drain(deviceFile);
            woken.devices = true;
        }
        for (size_t i = 0; i < padFiles.size(); ++i) {
            const short events = files[firstPad + i].revents;
            if (events & (POLLERR | POLLHUP | POLLNVAL)) {
                // Unplugged: the device reports nothing more, and polling it again would not
                // wait. SDL lets the pad go at the look this wakes.
                if (!(events & POLLNVAL))
                    close(padFiles[i]);
                padFiles[i] = -1;
                woken.pads = true;
            } else if (events & POLLIN) {
                woken.pads = buttonMoved(padFiles[i]) || woken.pads;
            }
        }
        if (woken.window || woken.pads || woken.devices || timeoutMs >= 0)
            return woken;
    }
}

bool PausedWait::buttonMoved(int padFile) {
    input_event events[64];
    bool moved = false;
    for (;;) {
        const ssize_t got = read(padFile, events, sizeof events);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return moved || (got < 0 && errno != EAGAIN);
        for (size_t i = 0; i < static_cast<size_t>(got) / sizeof events[0]; ++i)
            moved = moved || events[i].type == EV_KEY ||
                    (events[i].type == EV_SYN && events[i].code == SYN_DROPPED);
    }
}
