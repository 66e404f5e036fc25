// ReplayFolder: where the player's games are recorded by default, and how many are kept there.
#include "replay/ReplayFolder.h"

#include "core/StateFolder.h"
#include "core/TimeText.h"

#include "replay/ReplayFormat.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// TimeText::fileStamp's "2026-12-16_11-42-07" and, for a second game in the same second, "-2",
// "-3", ...
const size_t timeLength = 19; // characters the stamp has

} // namespace

// An empty state folder stays empty here; adding the suffix to it would name a folder at the root
// of the file system.
std::string ReplayFolder::path(const char* stateHome, const char* home) {
    const std::string folder = StateFolder::path(stateHome, home);
    return folder.empty() ? "" : folder + "/replays";
}

// newReplay deletes files on the strength of this test, so it accepts only the whole pattern: a
// 19-character time stamp, optionally "-" and digits, then the extension. The digits are checked
// for their shape, not as a real date.
bool ReplayFolder::isReplayName(const std::string& name) {
    const std::string extension = ReplayFormat::extension;
    // The length test comes first because the subtraction and the stem[i] reads below rely on it.
    // With the 8-character extension, names under 27 characters are refused.
    if (name.size() < timeLength + extension.size() ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    const std::string stem = name.substr(0, name.size() - extension.size());
    const char* shape = "dddd-dd-dd_dd-dd-dd";
    for (size_t i = 0; i < timeLength; ++i) {
        const bool digit = stem[i] >= '0' && stem[i] <= '9';
        if (shape[i] == 'd' ? !digit : stem[i] != shape[i])
            return false;
    }
    if (stem.size() == timeLength)
        return true;
    // A lone "-" must be refused here, since all_of answers true for an empty range.
    if (stem[timeLength] != '-' || stem.size() == timeLength + 1)
        return false;
    return std::all_of(stem.begin() + timeLength + 1, stem.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

std::string ReplayFolder::newReplay(const std::string& folder, std::time_t start, std::FILE* err) {
    std::error_code error;
    // A folder that already exists is no error here, so this can run before every game.
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error)) {
        if (err != nullptr)
            std::fprintf(err,
                         "kestrion: cannot make the replay folder %s: %s; playing on without "
                         "recording\n",
                         folder.c_str(), error ? error.message().c_str() : "not a folder");
        return "";
    }

    // Names sort as their times do, so the oldest come first; a same-second suffix sorts after.
    std::vector<std::string> kept;
    // A listing error ends the loop, and the names gathered until then are still sorted and
    // trimmed.
    for (fs::directory_iterator it(folder, error), done; !error && it != done; it.increment(error))
        if (isReplayName(it->path().filename().string()) && it->is_regular_file(error))
            kept.push_back(it->path().filename().string());
    // Within one second the shorter name is older. Plain text order would put "-10" before "-2",
    // and "-2.kreplay" before ".kreplay", because '-' sorts before '.'.
    std::sort(kept.begin(), kept.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() && a.compare(0, timeLength, b, 0, timeLength) == 0
                   ? a.size() < b.size()
                   : a < b;
    });
    // With keptReplays at 20, room is 19: of 22 names, indexes 0, 1 and 2 go and 19 stay. Adding
    // room to i, rather than subtracting it from the size, keeps the unsigned arithmetic from
    // wrapping when few files exist.
    const size_t room = keptReplays - 1;
    for (size_t i = 0; i + room < kept.size(); ++i)
        fs::remove(fs::path(folder) / kept[i], error);

    const std::string stamp = TimeText::fileStamp(start);
    std::string name = stamp + ReplayFormat::extension;
    // The name is only chosen here; no file is created until the caller opens it.
    for (int n = 2; fs::exists(fs::path(folder) / name, error); ++n)
        name = stamp + "-" + std::to_string(n) + ReplayFormat::extension;
    return (fs::path(folder) / name).string();
}

bool ReplayFolder::recordingOffBy(const char* value) {
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}
