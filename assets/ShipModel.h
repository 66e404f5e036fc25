// ShipModel: the reader of the enemy ship model files "ship.geo" and "ship.tex".
#pragma once

class ShipModel {
public:
    // Reads both files from the working directory into arrays the caller owns (delete[]):
    // vertices holds 3 floats per vertex, texCoords 2 per entry, and vertexCount is the number of
    // entries that both arrays hold, which is what the ship draws. radius is the distance of the
    // farthest vertex of "ship.geo" from the origin. A missing file writes "ship.geo not found\n" or
    // "ship.tex not found\n" to standard error and ends the program with status 0.
    static void read(float*& vertices, float*& texCoords, int& vertexCount, float& radius);
};
