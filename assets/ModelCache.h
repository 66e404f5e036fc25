// ModelCache: the enemy ship model parsed once per content of its two files and shared by the
// ships that read it.
#pragma once

#include "assets/ShipMesh.h"

#include <memory>
#include <vector>

class ModelCache {
public:
    // Files larger than this are parsed for every ship and never kept.
    static const long maxKeptBytes = 512L * 1024 * 1024; // bytes

    static int parseCount; // models parsed so far

    // The model of the working directory's two files, as ShipModel::load gives it. While both
    // files hold the bytes of the last parse, every call shares its model; a change to either file
    // gives later calls a new one and leaves the old one with its holders. A file that cannot be
    // opened gives an empty model (no vertex, radius 0) and its name in missingFile, which is null
    // otherwise: the caller decides what follows, and nothing is written.
    static std::shared_ptr<const ShipMesh> read(const char** missingFile = nullptr);

    // Forgets the kept model.
    static void clear();

private:
    static std::vector<unsigned char> geoBytes, texBytes; // the two files as they were parsed
    static std::shared_ptr<const ShipMesh> kept;          // their model, or null
};
