// StarFieldArt: the star picture shown on every face of the star box.
#pragma once

#include "Image.h"

class StarFieldArt {
public:
    // A square picture that tiles: the nebula is periodic noise, small stars wrap around the edges,
    // and the nebula and the bright stars keep clear of the edges, where the faces of the box meet
    // in other orientations than the tile repeats.
    static Image paint(int size);
};
