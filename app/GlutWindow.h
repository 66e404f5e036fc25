// GlutWindow: the one window object that GLUT's free-function callbacks dispatch to.
#pragma once

class FramePacer;

class GlutWindow {
public:
    static const int keyCount = 256;

    int lastTime;       // GLUT elapsed time at the previous idle call, milliseconds
    int startTime;      // GLUT elapsed time at construction, milliseconds
    int keys[keyCount]; // 1 while a press is recorded and not yet taken; shared by chars and
                        // special keys
    int mouseMoved;     // 1 once the pointer has moved over the window
    int mouseX, mouseY; // last pointer position, window pixels
    bool paused;        // no frame runs; the last picture stays, marked as paused
    FramePacer* pacer;  // waits after each frame until the next is due; null for none, not owned

    static GlutWindow* instance;
    // Set before the window is made to make it without GLUT: a key table and no callbacks, for
    // checking a replay where there is no display. GL calls then go to no context and do nothing.
    static bool withoutDisplay;
    // True unless a replay drives the game: presses then reach only the actions on the window and
    // the sound, not the table.
    static bool playerKeys;
    // GLUT's idle callback while paused, when set: it waits for what the game must answer (the
    // window's events, a pad) and returns to let GLUT answer it. Unset, GLUT waits for the
    // window's events itself.
    static void (*waitWhilePaused)();

    // A frame time measured in whole milliseconds, in seconds as the frame cycle takes it.
    static float seconds(int milliseconds);

    GlutWindow();
    virtual void display();
    virtual void idle(float dt);
    // The window's drawable area changed size, pixels.
    virtual void reshape(int width, int height);
    virtual ~GlutWindow();

    int takeKey(int code);
    void clearKeys();
    // The next frame's time is measured from now, not from the last frame.
    void restartClock();

    // No frame runs until resume, so the process waits for events (waitWhilePaused) and uses no
    // CPU; the picture is drawn once more, marked as paused.
    virtual void pause();
    // Frames run again from a normal frame time; the keys pressed while paused are dropped.
    virtual void resume();
};

void displayCallback();
void idleCallback();
void keyboardCallback(unsigned char key, int x, int y);
void specialCallback(int key, int x, int y);
void passiveMotionCallback(int x, int y);
void reshapeCallback(int width, int height);
