// ModelCache: the enemy ship model parsed once per content of its two files, each ship getting a
// copy of the kept arrays.
#include "assets/ModelCache.h"

#include "assets/FileBytes.h"
#include "assets/ShipModel.h"

#include <algorithm>

int ModelCache::parseCount = 0;
ModelCache::Model ModelCache::kept;
bool ModelCache::valid = false;

namespace {

const char* const geoFile = "ship.geo";
const char* const texFile = "ship.tex";

float* copyOf(const std::vector<float>& source) {
    float* copy = new float[source.size()];
    std::copy(source.begin(), source.end(), copy);
    return copy;
}

} // namespace

void ModelCache::read(float*& vertices, float*& texCoords, int& vertexCount, float& radius) {
    if (!valid || !FileBytes::holds(geoFile, kept.geoBytes) ||
        !FileBytes::holds(texFile, kept.texBytes)) {
        ++parseCount;
        valid = false;
        std::vector<unsigned char> geo, tex;
        const bool readable = FileBytes::read(geoFile, maxKeptBytes, geo) &&
                              FileBytes::read(texFile, maxKeptBytes, tex);
        if (!readable || ShipModel::load(geoFile, texFile, vertices, texCoords, vertexCount,
                                         radius) != nullptr) {
            // Missing, unusual or vanished files: the reader's own answer, messages and all.
            ShipModel::read(vertices, texCoords, vertexCount, radius);
            return;
        }
        // Kept only when the files still hold the bytes read before the parse.
        if (!FileBytes::holds(geoFile, geo) || !FileBytes::holds(texFile, tex))
            return;
        kept.geoBytes = std::move(geo);
        kept.texBytes = std::move(tex);
        const size_t entries = vertexCount > 0 ? static_cast<size_t>(vertexCount) : 0;
        kept.vertices.assign(vertices, vertices + 3 * entries);
        kept.texCoords.assign(texCoords, texCoords + 2 * entries);
        kept.vertexCount = vertexCount;
        kept.radius = radius;
        valid = true;
        // The parse's own arrays go to this ship: the copies are for the ships after it.
        return;
    }
    vertices = copyOf(kept.vertices);
    texCoords = copyOf(kept.texCoords);
    vertexCount = kept.vertexCount;
    radius = kept.radius;
}

void ModelCache::clear() {
    valid = false;
    kept = Model();
}
