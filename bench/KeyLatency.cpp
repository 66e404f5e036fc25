// KeyLatency: the time from a key press to the first frame on the screen that shows it. Presses
// 'w' (which turns the view around at once) in the game's window again and again, and after each
// press reads the window until most of its pixels have changed.
// Usage: key_latency WINDOW-ID [PRESSES]; prints the median, 90th percentile and largest, in ms.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const double changedShare = 0.3; // the share of pixels a turned-around view changes, at least
const int sampleStep = 4;        // pixels between the pixels compared, each way
const int giveUpMs = 2000;       // a press that shows nothing in this time counts as lost

std::vector<unsigned long> grab(Display* display, Window window, int width, int height) {
    std::vector<unsigned long> pixels;
    XImage* image =
        XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    for (int y = 0; y < height; y += sampleStep)
        for (int x = 0; x < width; x += sampleStep)
            pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
}

double share(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
    if (a.size() != b.size() || a.empty())
        return 0.0;
    size_t differ = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differ += a[i] != b[i] ? 1 : 0;
    return double(differ) / double(a.size());
}

// Sent to the window as xdotool's key --window sends it.
void sendKey(Display* display, Window window, KeySym symbol) {
    XKeyEvent key = {};
    key.display = display;
    key.window = window;
    key.root = DefaultRootWindow(display);
    key.subwindow = None;
    key.time = CurrentTime;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(display, symbol);
    key.type = KeyPress;
    XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&key));
    key.type = KeyRelease;
    XSendEvent(display, window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&key));
    XFlush(display);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s WINDOW-ID [PRESSES]\n", argv[0]);
        return 2;
    }
    const Window window = Window(std::strtoul(argv[1], nullptr, 0));
    const int presses = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        std::fprintf(stderr, "no window %s\n", argv[1]);
        return 1;
    }
    std::vector<double> latencies;
    int lost = 0;
    unsigned seed = 17;
    for (int i = 0; i < presses; ++i) {
        // Waits of varying length, so the presses land at every point of the frame cycle.
        seed = seed * 1103515245u + 12345u;
        std::this_thread::sleep_for(std::chrono::milliseconds(250 + (seed >> 16) % 100));
        const std::vector<unsigned long> before =
            grab(display, window, attributes.width, attributes.height);
        const Clock::time_point pressed = Clock::now();
        sendKey(display, window, XK_w);
        bool shown = false;
        while (!shown && Clock::now() - pressed < std::chrono::milliseconds(giveUpMs)) {
            shown = share(before, grab(display, window, attributes.width, attributes.height)) >=
                    changedShare;
            if (!shown)
                std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        if (shown)
            latencies.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
        else
            ++lost;
    }
    XCloseDisplay(display);
    if (latencies.empty()) {
        std::printf("key to frame: no press was seen (%d lost)\n", lost);
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) { return latencies[size_t(q * double(latencies.size() - 1))]; };
    std::printf("key to frame: median %.1f ms, p90 %.1f ms, max %.1f ms (%zu presses, %d lost)\n",
                at(0.5), at(0.9), latencies.back(), latencies.size(), lost);
    return 0;
}
