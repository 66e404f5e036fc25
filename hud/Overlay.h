// Overlay: something drawn over the finished scene each frame, like the score or a replay's
// progress; it reads what it shows and changes nothing.
#pragma once

class Overlay {
public:
    virtual ~Overlay() = default;

    // Draws in the display's 2-D coordinates, 0..1 across and up the window, after every object of
    // the scene; GL state as the scene's drawing leaves it.
    virtual void draw() = 0;
};
