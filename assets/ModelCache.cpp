// ModelCache: the enemy ship model parsed once per content of its two files and shared by the
// ships that read it.
#include "assets/ModelCache.h"

#include "assets/FileBytes.h"
#include "assets/ShipModel.h"

#include <cstdio>

int ModelCache::parseCount = 0;
std::vector<unsigned char> ModelCache::geoBytes;
std::vector<unsigned char> ModelCache::texBytes;
std::shared_ptr<const ShipMesh> ModelCache::kept;

// Parses what the reader would get from the files, but served from the bytes kept for the change
// check, so the parse and the bytes it is later compared with cannot differ.
std::shared_ptr<const ShipMesh> ModelCache::read(const char** missingFile) {
    const char* const geoFile = ShipModel::geoFile;
    const char* const texFile = ShipModel::texFile;
    if (missingFile != nullptr)
        *missingFile = nullptr;
    if (kept && FileBytes::holds(geoFile, geoBytes) && FileBytes::holds(texFile, texBytes))
        return kept;
    ++parseCount;
    clear();
    const auto fromKeptBytes = [geoFile](const char* path, size_t& streamBytes) -> FILE* {
        std::vector<unsigned char>& bytes = path == geoFile ? geoBytes : texBytes;
        // fmemopen refuses an empty buffer: an empty file goes to the reader below, as it stands.
        if (!FileBytes::read(path, maxKeptBytes, bytes) || bytes.empty())
            return nullptr;
        streamBytes = bytes.size();
        return fmemopen(bytes.data(), bytes.size(), "r");
    };
    float* vertices = nullptr;
    float* texCoords = nullptr;
    int vertexCount = 0;
    float radius = 0.0f;
    if (ShipModel::load(geoFile, texFile, vertices, texCoords, vertexCount, radius,
                        fromKeptBytes) == nullptr) {
        kept = std::make_shared<const ShipMesh>(vertices, texCoords, vertexCount, radius);
        return kept;
    }
    // Missing, empty, unusual or vanished files: the reader's own answer, for this ship alone.
    clear();
    const char* missing =
        ShipModel::load(geoFile, texFile, vertices, texCoords, vertexCount, radius);
    if (missing != nullptr) {
        if (missingFile != nullptr)
            *missingFile = missing;
        return std::make_shared<const ShipMesh>(nullptr, nullptr, 0, 0.0f);
    }
    return std::make_shared<const ShipMesh>(vertices, texCoords, vertexCount, radius);
}

void ModelCache::clear() {
    kept.reset();
    geoBytes = std::vector<unsigned char>();
    texBytes = std::vector<unsigned char>();
}
