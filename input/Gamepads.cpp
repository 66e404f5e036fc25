// Gamepads: the game controllers plugged into the desktop, through SDL's game-controller support,
// pressing the game's actions as the keyboard's keys do, past the player's key bindings.
#include "input/Gamepads.h"

#include "input/ActionInput.h"
#include "app/GlutWindow.h"
#include "input/PausedWait.h"

#include <GL/glut.h>
#include <GL/glx.h>
#include <SDL.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

namespace {

// SDL's axes run from -32768 to 32767, triggers from 0 to 32767.
const int stickDeadZone = 8192;    // a quarter of the travel: a stick at rest drifts off centre
const int triggerThreshold = 9830; // 30 % of the travel, so a light touch does not thrust
const char* const inputDevices = "/dev/input"; // the folder of the kernel's input devices

// One control: the button and the axis that hold it, and the action it presses.
struct Binding {
    SDL_GameControllerButton button; // SDL_CONTROLLER_BUTTON_INVALID for none
    SDL_GameControllerAxis axis;     // SDL_CONTROLLER_AXIS_INVALID for none
    int direction;                   // +1 or -1: the side of the axis that holds the control
    int threshold;                   // axis value past which it holds
    Action action;
};

// The standard layout: left stick and d-pad steer, the triggers thrust along the flight, and the
// face buttons fire (A), reverse (Y) and continue (X); Start pauses.
const Binding bindings[] = {
    // Up on the stick is the up arrow's action, as it has always been.
    {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_AXIS_LEFTY, -1, stickDeadZone, Action::down},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_AXIS_LEFTY, +1, stickDeadZone, Action::up},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_AXIS_LEFTX, -1, stickDeadZone, Action::left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_AXIS_LEFTX, +1, stickDeadZone, Action::right},
    {SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, +1, triggerThreshold,
     Action::forwards},
    {SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_AXIS_TRIGGERLEFT, +1, triggerThreshold,
     Action::backwards},
    {SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_AXIS_INVALID, 0, 0, Action::reverse},
    {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_AXIS_INVALID, 0, 0, Action::fire},
    {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_AXIS_INVALID, 0, 0, Action::continueGame},
    {SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_AXIS_INVALID, 0, 0, Action::pause},
};
static_assert(sizeof bindings / sizeof bindings[0] == Gamepads::controlCount,
              "one binding for each control");

bool holds(SDL_GameController* pad, const Binding& b) {
    if (b.button != SDL_CONTROLLER_BUTTON_INVALID && SDL_GameControllerGetButton(pad, b.button))
        return true;
    return b.axis != SDL_CONTROLLER_AXIS_INVALID &&
           b.direction * SDL_GameControllerGetAxis(pad, b.axis) > b.threshold;
}

} // namespace

Gamepads* Gamepads::polled = nullptr;

Gamepads::~Gamepads() {
    close();
}

void Gamepads::start() {
    if (!open())
        return;
    polled = this;
    glutTimerFunc(pollInterval, timerCallback, 0);
    // A replay being watched takes no keys, and its frames come from a GLUT timer that the wait
    // would hold up: its pause is left to GLUT.
    display = glXGetCurrentDisplay();
    if (display == nullptr || !GlutWindow::playerKeys)
        return;
    deviceWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (deviceWatch >= 0 &&
        inotify_add_watch(deviceWatch, inputDevices, IN_CREATE | IN_DELETE | IN_ATTRIB) < 0) {
        ::close(deviceWatch);
        deviceWatch = -1;
    }
    GlutWindow::waitWhilePaused = waitCallback;
}

bool Gamepads::open() {
    if (opened)
        return true;
    // The game's own signals (Ctrl-C in a terminal) stay the game's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    // Pads plugged in before now arrive as events at the first look, like those plugged in later.
    opened = true;
    return true;
}

void Gamepads::close() {
    if (polled == this) {
        polled = nullptr;
        if (GlutWindow::waitWhilePaused == waitCallback)
            GlutWindow::waitWhilePaused = nullptr;
    }
    if (deviceWatch >= 0)
        ::close(deviceWatch);
    deviceWatch = -1;
    if (!opened)
        return;
    for (SDL_GameController* pad : pads)
        SDL_GameControllerClose(pad);
    pads.clear();
    for (int file : padFiles)
        if (file >= 0)
            ::close(file);
    padFiles.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    opened = false;
}

void Gamepads::timerCallback(int) {
    if (polled == nullptr)
        return;
    polled->poll(glutGet(GLUT_ELAPSED_TIME));
    glutTimerFunc(pollInterval, timerCallback, 0);
}

void Gamepads::waitCallback() {
    if (polled == nullptr) {
        glutIdleFunc(nullptr);
        return;
    }
    polled->waitWhilePaused();
}

int Gamepads::waitLimit(int nowMs) const {
    bool blind = nowMs < settleUntilMs;
    for (int file : padFiles)
        blind = blind || file < 0;
    return blind ? pollInterval : -1;
}

void Gamepads::waitWhilePaused() {
    // Xlib may hold events it has already read, which the connection no longer shows; and the
    // paused picture's drawing must reach the server before the game waits.
    if (display == nullptr || XEventsQueued(display, QueuedAfterFlush) > 0)
        return;
    const int limit = waitLimit(glutGet(GLUT_ELAPSED_TIME));
    const PausedWait::Woken woken =
        PausedWait::wait(ConnectionNumber(display), padFiles, deviceWatch, limit);
    const int now = glutGet(GLUT_ELAPSED_TIME);
    if (woken.devices)
        settleUntilMs = now + deviceSettle;
    if (woken.pads || woken.devices || limit >= 0)
        poll(now);
}

void Gamepads::poll(int nowMs) {
    if (!opened)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_CONTROLLERDEVICEADDED)
            add(event.cdevice.which);
        else if (event.type == SDL_CONTROLLERDEVICEREMOVED)
            remove(event.cdevice.which);
        else if (event.type == SDL_CONTROLLERBUTTONDOWN)
            // A press shorter than the time between two looks still counts.
            for (int c = 0; c < controlCount; ++c)
                if (bindings[c].button == event.cbutton.button)
                    tapped[c] = true;
    }
    for (int c = 0; c < controlCount; ++c) {
        bool held = tapped[c];
        for (SDL_GameController* pad : pads)
            held = held || holds(pad, bindings[c]);
        tapped[c] = false;
        if (repeats[c].press(held, nowMs))
            ActionInput::press(bindings[c].action);
    }
}

void Gamepads::add(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex))
        return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* pad : pads)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id)
            return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (pad == nullptr)
        return;
    pads.push_back(pad);
    // The kernel's device, when SDL reads the pad through one (not a pad SDL reads through hidraw,
    // nor a virtual one), so that a paused game can wait for its buttons.
    const char* path = SDL_GameControllerPath(pad);
    const char* evdev = "/dev/input/event";
    const bool kernelDevice = path != nullptr && std::strncmp(path, evdev, std::strlen(evdev)) == 0;
    padFiles.push_back(kernelDevice ? ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1);
}

void Gamepads::remove(int instanceId) {
    for (auto it = pads.begin(); it != pads.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == instanceId) {
            SDL_GameControllerClose(*it);
            const auto file = padFiles.begin() + (it - pads.begin());
            if (*file >= 0)
                ::close(*file);
            padFiles.erase(file);
            pads.erase(it);
            return;
        }
    }
}
