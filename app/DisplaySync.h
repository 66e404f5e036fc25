// DisplaySync: the window's tie to the display's refresh: the driver's swap interval and the
// refresh rate. The only place that speaks GLX; the browser build has a version of its own.
#pragma once

class DisplaySync {
public:
    // Asks the driver to wait for the display's next refresh at each swap (wait) or never; false
    // when the driver offers no way to ask, or refused.
    static bool waitForRefresh(bool wait);
    // The display's refreshes a second, or 0 when the driver cannot tell.
    static double refreshRate();
    // True where something outside the game paces its frames already.
    static bool pacedByPlatform();
};
