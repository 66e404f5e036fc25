// PlayerShip: the ship the user flies; the camera rides on it and its draw is the heads-up display.
#pragma once

#include "core/SpaceObject.h"

class GlutWindow;

class PlayerShip : public SpaceObject {
public:
    Vec4 up;     // up direction of ship and camera
    int lives;   // lives left
    float mass;  // mass units, for gravity and thrust
    Vec4 force;  // gravity summed over the planets in one update
    Vec4 thrust; // thrust chosen by control for this frame
    bool paused; // the game is paused: the display says so (drawing only, never simulated)

    explicit PlayerShip(const Vec4& position);

    void kill() override;
    int type() const override;
    void interact(SpaceObject* other) override;
    void update(float dt) override;
    void move(float dt) override;
    void draw() override;
    virtual void control(GlutWindow* window);

    // Dead with no life left: the game is over, and only a new game goes on.
    bool lastLifeGone() const { return !alive && lives <= 0; }
};
