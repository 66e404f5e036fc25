// Photon: a torpedo that flies straight, hits the first object on its path, and expires after 10 s.
#pragma once

#include "objects/Sprite.h"

class Photon : public Sprite {
public:
    float age;          // seconds since it was fired
    SpaceObject* owner; // the ship that fired it, null once it is gone; never hit, never
                        // dereferenced

    static constexpr float speedFactor = 3.0f; // photon speed over its heading's length
    static constexpr float lifetime = 10.0f;   // seconds: older, it is gone

    Photon(const Vec4& position, const Vec4& heading, SpaceObject* owner);

    int type() const override;

    // Photons of chain fired by owner forget it, before owner is deleted.
    static void forgetOwner(SpaceObject* chain, const SpaceObject* owner);
    void update(float dt) override;
};
