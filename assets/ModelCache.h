// ModelCache: the enemy ship model parsed once per content of its two files, each ship getting a
// copy of the kept arrays.
#pragma once

#include <vector>

class ModelCache {
public:
    // Files larger than this are parsed for every ship and never kept.
    static const long maxKeptBytes = 512L * 1024 * 1024; // bytes

    static int parseCount; // models parsed so far

    // What ShipModel::read gives, down to the message and the end of the program when a file is
    // missing, but with arrays copied from the last parse while both files hold the bytes that
    // parse read. The arrays hold vertexCount entries and belong to the caller (delete[]).
    static void read(float*& vertices, float*& texCoords, int& vertexCount, float& radius);

    // Forgets the kept model.
    static void clear();

private:
    struct Model {
        std::vector<unsigned char> geoBytes, texBytes; // the two files as they were parsed
        std::vector<float> vertices;                   // 3 floats per entry
        std::vector<float> texCoords;                  // 2 floats per entry
        int vertexCount;                               // entries
        float radius;                                  // world units
    };
    static Model kept;
    static bool valid; // kept holds a parsed model
};
