// HullAtlas: where each part of the fighter model lies on the hull texture, shared by the model
// builder (to make texture coordinates) and the hull painter (to paint markings where they show).
#pragma once

class HullAtlas {
public:
    // Model extents the projections cover, in model units (the model's nose is along +z).
    static constexpr double halfSpan = 0.5;   // |x|
    static constexpr double minZ = -0.4;      // tail
    static constexpr double maxZ = 0.5;       // nose
    static constexpr double halfHeight = 0.2; // |y|

    // Planar projections, each into its own region of the texture (s, t in 0..1):
    // upper surfaces seen from above, lower surfaces from below, side faces from the side, faces
    // towards the nose or tail from the front.
    static void top(double x, double z, double& s, double& t);
    static void belly(double x, double z, double& s, double& t);
    static void side(double z, double y, double& s, double& t);
    static void front(double x, double y, double& s, double& t);
    // Patches for the canopy glass and the engine exhaust: u, v in 0..1 across the patch.
    static void glass(double u, double v, double& s, double& t);
    static void exhaust(double u, double v, double& s, double& t);

    // The model point (x, z) that top() puts at (s, t), so that markings can be painted where a
    // given part of the top surface will show.
    static void topInverse(double s, double t, double& x, double& z);
    static void bellyInverse(double s, double t, double& x, double& z);
    static void sideInverse(double s, double t, double& z, double& y);

    // Texture rectangles of the regions (s0, t0, s1, t1), for painting each in its own style.
    static constexpr double topRegion[4] = {0.0, 0.5, 1.0, 1.0};
    static constexpr double bellyRegion[4] = {0.0, 0.25, 0.75, 0.5};
    static constexpr double sideRegion[4] = {0.0, 0.0, 0.75, 0.25};
    static constexpr double glassRegion[4] = {0.76, 0.26, 1.0, 0.5};
    static constexpr double exhaustRegion[4] = {0.76, 0.01, 1.0, 0.25};
};
