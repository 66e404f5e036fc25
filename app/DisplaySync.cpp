// DisplaySync: the window's tie to the display's refresh: the driver's swap interval and the
// refresh rate. The only place that speaks GLX; the browser build has a version of its own.
#include "app/DisplaySync.h"

#include <GL/glx.h>

#include <cstdint>
#include <cstring>

namespace {

// GLX extension strings list names separated by spaces, and one name may begin another
// (GLX_EXT_swap_control, GLX_EXT_swap_control_tear).
bool offers(const char* name) {
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr)
        return false;
    const char* list = glXQueryExtensionsString(display, DefaultScreen(display));
    const size_t length = std::strlen(name);
    for (const char* at = list; at != nullptr && (at = std::strstr(at, name)) != nullptr;
         at += length) {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}

template <class Function> Function lookUp(const char* name) {
    return reinterpret_cast<Function>(glXGetProcAddress(reinterpret_cast<const GLubyte*>(name)));
}

} // namespace

bool DisplaySync::waitForRefresh(bool wait) {
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (display == nullptr || drawable == 0)
        return false;
    const int interval = wait ? 1 : 0; // refreshes per swap; 0 swaps at once
    using SwapIntervalEXT = void (*)(Display*, GLXDrawable, int);
    using SwapIntervalMESA = int (*)(unsigned);
    using SwapIntervalSGI = int (*)(int);
    if (offers("GLX_EXT_swap_control")) {
        if (auto set = lookUp<SwapIntervalEXT>("glXSwapIntervalEXT")) {
            set(display, drawable, interval);
            return true;
        }
    }
    if (offers("GLX_MESA_swap_control")) {
        if (auto set = lookUp<SwapIntervalMESA>("glXSwapIntervalMESA"))
            return set(unsigned(interval)) == 0;
    }
    // The oldest of the three cannot turn the wait off: 0 is not an interval it takes.
    if (offers("GLX_SGI_swap_control") && wait) {
        if (auto set = lookUp<SwapIntervalSGI>("glXSwapIntervalSGI"))
            return set(interval) == 0;
    }
    return false;
}

double DisplaySync::refreshRate() {
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (display == nullptr || drawable == 0 || !offers("GLX_OML_sync_control"))
        return 0.0;
    using GetMscRate = Bool (*)(Display*, GLXDrawable, int32_t*, int32_t*);
    auto get = lookUp<GetMscRate>("glXGetMscRateOML");
    int32_t numerator = 0, denominator = 0;
    if (get == nullptr || !get(display, drawable, &numerator, &denominator) || numerator <= 0 ||
        denominator <= 0)
        return 0.0;
    // A virtual screen may make up a rate no display has; such a rate is as good as none.
    const double slowest = 20.0, fastest = 1000.0; // refreshes a second
    const double rate = double(numerator) / denominator;
    return rate >= slowest && rate <= fastest ? rate : 0.0;
}

bool DisplaySync::pacedByPlatform() {
    return false;
}
