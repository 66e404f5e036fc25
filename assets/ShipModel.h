// ShipModel: the reader of the enemy ship model's two files.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>

class ShipModel {
public:
    static const char* const geoFile; // "ship.geo": the vertices
    static const char* const texFile; // "ship.tex": the texture coordinates

    // Opens one of the two files for reading and sets streamBytes to what the stream holds at
    // most, or leaves it 0 when that is not known; null when the file cannot be opened.
    using Opener = std::function<FILE*(const char* path, size_t& streamBytes)>;

    // Reads both named files into arrays the caller owns (delete[]): vertices holds 3 floats per
    // vertex, texCoords 2 per entry, and vertexCount is the number of entries that both arrays
    // hold, which is what the ship draws. radius is the distance of the farthest vertex of the
    // vertex file from the origin. Returns the path that could not be opened (and leaves both
    // arrays null), or null when both were read: what a missing file means is the caller's to
    // decide. The vertex file is read whole before the other is opened, so two pipes can be fed
    // one after the other. open opens each file; by default, fopen.
    static const char* load(const char* geoPath, const char* texPath, float*& vertices,
                            float*& texCoords, int& vertexCount, float& radius,
                            const Opener& open = nullptr);

    // The declared count of a model file as "%d" reads it, but saturated instead of overflowing: an
    // unreadable or negative count is 0, one beyond INT_MAX is INT_MAX. It only caps the reading,
    // so a large one costs nothing unless the file really holds that many entries.
    static int readCount(FILE* f);

    // Reads a vertex file from an open stream (a pipe serves) into a new array; returns the number
    // of vertices it holds whole, no more than its count: reading stops at the first vertex that
    // cannot be read whole. The stream is read ahead in chunks, so where it stands afterwards is
    // not defined. streamBytes, when known, bounds the bytes left in the stream and lets the array
    // be made once; 0 means unknown.
    static int readVertices(FILE* geo, float*& vertices, float& radius, size_t streamBytes = 0);
    // The same for a texture-coordinate file, returning the number of pairs it holds.
    static int readTexCoords(FILE* tex, float*& texCoords, size_t streamBytes = 0);
};
