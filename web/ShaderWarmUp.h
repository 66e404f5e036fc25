// ShaderWarmUp: builds the browser GL emulation's shader programs for the game before its first
// frame.
#pragma once

class ShaderWarmUp {
public:
    // Draws, invisibly, once with each combination of GL state the game draws with, so that the
    // emulation builds each program now, instead of in the middle of play (the first explosion
    // stalled the page for a tenth of a second). Leaves the GL state as it found it.
    static void run();
};
