// DesktopShell: what the desktop window answers itself, outside the game: the quit and full-screen
// keys, closing, and hiding the window.
#pragma once

class DesktopShell {
public:
    // Opens the game's one window (GlutSetup::openWindow): on the desktop where the player left it
    // the last time unless -geometry says otherwise, known to the desktop by its class and icon.
    static void openWindow(int& argc, char** argv);

    // Once the window exists: closing it returns from the main loop, and then onClose, called
    // while the window's GL context is still current, releases the game; iconifying or hiding it
    // calls onHide.
    static void attach(void (*onClose)(), void (*onHide)());

    // Ends the game as closing the window does; in the browser, where a page cannot close
    // itself, the last picture stays.
    static void quit();

    // The quit key: on the desktop it ends the game; in the browser it leaves full screen.
    static void quitKey();
    static void toggleFullScreen();

    // Run what attach was given, once the window closes or is hidden; nothing before attach. On
    // the desktop, close first keeps the window's place for the next start.
    static void close();
    static void hidden();

private:
    static void (*onClose)(); // what the game does when its window closes; may be null
    static void (*onHide)();  // what the game does when its window is hidden; may be null
};

// The desktop window's close callback.
void closeCallback();
void windowStatusCallback(int state);
