// FighterModel: the enemy ship, a small fighter built from four-vertex faces, with texture
// coordinates into the hull texture, written as the "ship.geo" and "ship.tex" pair.
#pragma once

#include "Vec3.h"

#include <string>
#include <vector>

class FighterModel {
public:
    FighterModel(); // builds the whole model

    const std::vector<Vec3>& vertices() const { return points; }
    // Writes the vertex file and the texture-coordinate file; false on an I/O error.
    bool write(const std::string& geoPath, const std::string& texPath) const;

private:
    enum class Skin { Hull, Glass, Exhaust };
    using Ring = std::vector<Vec3>; // one cross-section, eight points around the z axis

    // centre is a point inside the part, so that each face knows which way is out. Glass and
    // exhaust faces spread their patch over the box low..high (by default the face's own extent).
    void addQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Skin skin,
                 const Vec3& centre, const Vec3* low = nullptr, const Vec3* high = nullptr);
    // A hexahedron from its four lower corners and the four upper corners above them, in order.
    void addBlock(const Vec3 (&corner)[8], Skin skin, Skin endSkin);
    // Rings joined by quads, with both end rings closed.
    void addLoft(const std::vector<Ring>& rings, Skin frontSkin, Skin rearSkin);
    void addCap(const Ring& ring, Skin skin, const Vec3& centre);

    static Ring octagon(double z, double cx, double cy, double halfWidth, double halfHeight);

    std::vector<Vec3> points;  // model units, four per face
    std::vector<double> texST; // two per point
};
