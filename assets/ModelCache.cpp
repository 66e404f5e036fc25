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

namespace {

const char* const geoFile = "ship.geo";
const char* const texFile = "ship.tex";

// The stream the reader would get from the file, served from bytes already read, so the parse and
// the bytes it is later compared with cannot differ. Null where the C library cannot do it.
FILE* openBytes(std::vector<unsigned char>& bytes) {
    if (bytes.empty())
        return nullptr;
    return fmemopen(bytes.data(), bytes.size(), "r");
}

} // namespace

std::shared_ptr<const ShipMesh> ModelCache::read() {
    if (kept && FileBytes::holds(geoFile, geoBytes) && FileBytes::holds(texFile, texBytes))
        return kept;
    ++parseCount;
    clear();
    float* vertices = nullptr;
    float* texCoords = nullptr;
    int vertexCount = 0;
    float radius = 0.0f;
    FILE* geo = nullptr;
    FILE* tex = nullptr;
    if (FileBytes::read(geoFile, maxKeptBytes, geoBytes) &&
        FileBytes::read(texFile, maxKeptBytes, texBytes) &&
        (geo = openBytes(geoBytes)) != nullptr && (tex = openBytes(texBytes)) != nullptr) {
        const int geoCount = ShipModel::readVertices(geo, vertices, radius, geoBytes.size());
        const int texCount = ShipModel::readTexCoords(tex, texCoords, texBytes.size());
        // The ship draws only entries that both files provide.
        vertexCount = texCount < geoCount ? texCount : geoCount;
        kept = std::make_shared<const ShipMesh>(vertices, texCoords, vertexCount, radius);
    }
    if (geo != nullptr)
        std::fclose(geo);
    if (tex != nullptr)
        std::fclose(tex);
    if (kept)
        return kept;
    // Missing, empty, unusual or vanished files: the reader's own answer, messages and all, for
    // this ship alone.
    clear();
    ShipModel::read(vertices, texCoords, vertexCount, radius);
    return std::make_shared<const ShipMesh>(vertices, texCoords, vertexCount, radius);
}

void ModelCache::clear() {
    kept.reset();
    geoBytes = std::vector<unsigned char>();
    texBytes = std::vector<unsigned char>();
}
