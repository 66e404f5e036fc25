// RecordedData: whether the data folder holds the game data a replay was recorded with.
#include "replay/RecordedData.h"

#include "assets/ShipModel.h"
#include "replay/ReplayHeader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

// The fingerprint counts a missing file as empty, as if the model had no vertex; a replay checked
// that way would be judged against a game no player could have played, so absence is told apart.
std::string RecordedData::problem(std::uint64_t fingerprint) {
    for (const char* name : {ShipModel::geoFile, ShipModel::texFile}) {
        std::FILE* file = std::fopen(name, "r");
        if (file != nullptr) {
            std::fclose(file);
            continue;
        }
        const std::string why = std::strerror(errno);
        std::error_code noFolder;
        const std::filesystem::path folder = std::filesystem::current_path(noFolder);
        return "needs the ship model file " + (folder / name).string() +
               ", which cannot be opened: " + why;
    }
    if (ReplayHeader::fingerprintOf(ShipModel::geoFile, ShipModel::texFile) != fingerprint)
        return "was recorded with other game data (the ship model files differ)";
    return "";
}
