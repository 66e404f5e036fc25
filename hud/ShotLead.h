// ShotLead: where a photon fired now from the player's ship meets a ship that keeps its course.
#pragma once

#include "core/Vec4.h"

class ShotLead {
public:
    // Slower than this, the player's shots are taken to reach nothing; world units per second.
    static constexpr float slowestShip = 0.001f;

    // The ship at shipPosition flying at shipVelocity fires along the way it faces: its photon
    // starts one velocity's length ahead of it and flies at Photon::speedFactor times its speed.
    // Facing which way does that photon meet a target at targetPosition flying straight at
    // targetVelocity, before the photon's lifetime is up? True with the earliest such meeting:
    // seconds after firing and the point, world units; false when none can be.
    static bool meet(const Vec4& shipPosition, const Vec4& shipVelocity, const Vec4& targetPosition,
                     const Vec4& targetVelocity, float* seconds, Vec4* point);
};
