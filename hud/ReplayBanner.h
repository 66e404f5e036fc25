// ReplayBanner: says over a replay being watched that it is one, at what speed, and how far it has
// played of its whole time.
#pragma once

#include "hud/Overlay.h"

#include <cstdint>
#include <string>

class ReplayBanner : public Overlay {
public:
    // played: the replay's milliseconds played so far, read at each draw; total: all of them;
    // speed: times the recorded pace, 0 as fast as it goes.
    ReplayBanner(const std::uint64_t* played, std::uint64_t total, int speed);

    void draw() override;

    // "Replay x2: 0:42 of 3:10", as drawn.
    std::string text() const;

private:
    const std::uint64_t* played; // milliseconds, owned by the replay's player
    std::uint64_t total;         // milliseconds
    int speed;                   // times the recorded pace; 0 as fast as it goes
};
