// CraterField: a relief map of impact craters over a sphere grid, and the shading it casts.
#pragma once

#include "Rng.h"
#include "SphereGrid.h"

#include <vector>

class CraterField {
public:
    explicit CraterField(const SphereGrid& grid);

    // One crater: a bowl with a raised rim and a fading ejecta blanket. radius in radians of arc;
    // depth relative to the radius (0.2 is a typical fresh crater).
    void addCrater(const Vec3& centre, double radius, double depth);
    // count craters at random places, radii spread so that small ones are far more common.
    void scatter(Rng& rng, int count, double minRadius, double maxRadius, double depth);
    // Adds a gentle height so that larger landforms also catch the light.
    void addHeight(int x, int y, double dh);

    double height(int x, int y) const;
    // About 1 on flat ground, brighter on slopes facing the light (from the west and a little
    // north), darker on slopes facing away: what makes rims glint and floors fall into shadow.
    double shade(int x, int y, double strength) const;

private:
    const SphereGrid& grid;      // the picture grid the heights belong to, owned by the caller
    std::vector<double> heights; // radians of arc, row after row
};
