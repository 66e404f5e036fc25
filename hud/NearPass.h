// NearPass: how near, and when, two things flying straight at constant speeds pass each other.
#pragma once

#include "core/Vec4.h"

class NearPass {
public:
    // For an object at position relative to another and flying at velocity relative to it: the
    // seconds from now to their closest approach (0 when they are already drawing apart) and the
    // distance then, world units.
    static void closest(const Vec4& position, const Vec4& velocity, float* seconds,
                        float* distance);
};
