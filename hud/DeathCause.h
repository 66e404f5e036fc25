// DeathCause: what destroyed the player's ship and from where, read from the frame of its death
// and shown under the death lines.
#pragma once

#include "core/Vec4.h"
#include "hud/Overlay.h"
#include "objects/FrameObserver.h"

#include <string>
#include <vector>

class DeathCause : public FrameObserver, public Overlay {
public:
    // "an enemy's photon, from behind on the left", "the sun", "Mars"; empty while the ship lives
    // or when nothing is known of its end.
    const std::string& what() const { return cause; }
    // The line under the death lines: "Hit by an enemy's photon, from behind on the left",
    // "Flew into Mars"; empty with what().
    std::string line() const;
    // That line as drawn: one line, or two cut after its comma when one would leave the window.
    std::vector<std::string> shownLines() const;

    // Where something comes from, seen from a ship flying along forward with up as its up:
    // "from behind on the left", "from above", "from ahead and below on the right". A direction
    // within about 22 degrees of a plane of the ship's frame does not name that side.
    static std::string fromWhere(const Vec4& direction, const Vec4& forward, const Vec4& up);

    void shipDestroyed(int shipType, int blow) override;
    void frameSimulated(const SpaceObject* sceneRoot, const PlayerShip* player) override;
    void draw() override;

private:
    int blow = 0;      // a Blow: the player's ship's, told in this frame; none when not told
    bool dead = false; // the player's ship was dead when the last frame ended
    std::string cause; // as what() gives it
    int causeBlow = 0; // the Blow cause was read for
};
