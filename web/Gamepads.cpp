// Gamepads: in the browser the page reads the pads through the Gamepad API and presses the game's
// actions through kestrionPressAction, so the desktop's SDL side gives way to this empty one.
#include "input/Gamepads.h"

Gamepads::~Gamepads() = default;

void Gamepads::start() {}

bool Gamepads::open() {
    return false;
}

void Gamepads::close() {}

void Gamepads::poll(int) {}
