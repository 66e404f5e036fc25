// PlanetArt: the surface maps of the sun and the planets, each wrapped once around a sphere.
#pragma once

#include "Image.h"

class PlanetArt {
public:
    // Every map is seamless around the spin axis and single-valued at the poles, because each pixel
    // is painted from the point of the sphere it lands on.
    static Image sun(int width, int height);
    static Image iceGiant(int width, int height);
    static Image earth(int width, int height);
    static Image moon(int width, int height);
    static Image mars(int width, int height);
};
