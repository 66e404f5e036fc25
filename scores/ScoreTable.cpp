// ScoreTable: the player's best games, kept in their state folder with the replay of each.
#include "scores/ScoreTable.h"

#include "core/SafeFile.h"
#include "core/StateFolder.h"
#include "core/TimeText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

const std::uintmax_t largestTable = 1 << 20; // bytes; ten entries take well under a kilobyte
const int formatVersion = 1;                 // of the table's file
const int largestScore = 1000000;            // points, far beyond any game's
const std::size_t longestPath = 4096;        // characters of a kept replay's path
// The score rule of a table that names none: such tables came before rules had numbers.
const int firstRule = 1;
const int largestRule = 1000; // a score rule beyond any this game will have

// An exclusive lock on the folder's lock file for as long as it lives. One that cannot be had says
// why, and nothing is then written or set aside: another game may be writing the table.
class FolderLock {
public:
    explicit FolderLock(const std::string& path)
        : fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        int result = fd >= 0 ? 0 : -1;
        while (fd >= 0 && (result = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        // A file system that keeps no locks at all (some network and FUSE ones) cannot be shared
        // safely anyway: rather than lose the player's game, the lock counts as held.
        if (result != 0 && fd >= 0 && (errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL))
            result = 0;
        if (result != 0) {
            problem = std::strerror(errno);
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    }
    bool held() const { return fd >= 0; }
    std::string problem; // why it is not held
    ~FolderLock() {
        if (fd >= 0)
            ::close(fd); // closing lets the lock go
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd;
};

// A score rule where the table names one: false, with why, for one that is not a rule's number.
bool readRule(const json& object, int fallback, int* rule, std::string* why) {
    const auto found = object.find("rule");
    if (found == object.end()) {
        *rule = fallback;
        return true;
    }
    if (!found->is_number_integer() || found->get<std::int64_t>() < firstRule ||
        found->get<std::int64_t>() > largestRule) {
        *why = "its 'rule' is not a score rule";
        return false;
    }
    *rule = found->get<int>();
    return true;
}

bool readEntry(const json& item, int tableRule, ScoreEntry* entry, std::string* why) {
    if (!item.is_object()) {
        *why = "an entry is not an object";
        return false;
    }
    auto whole = [&](const char* name, std::int64_t low, std::int64_t high, std::int64_t* value) {
        const auto found = item.find(name);
        if (found == item.end() || !found->is_number_integer()) {
            *why = std::string("an entry has no whole number '") + name + "'";
            return false;
        }
        *value = found->get<std::int64_t>();
        if (*value < low || *value > high) {
            *why = std::string("an entry's '") + name + "' is out of range";
            return false;
        }
        return true;
    };
    std::int64_t score, shotDown, milliseconds, lives, date;
    if (!whole("score", 0, largestScore, &score) || !whole("shot_down", 0, 1000, &shotDown) ||
        !whole("milliseconds", 0, INT64_MAX, &milliseconds) || !whole("lives", 0, 1000, &lives) ||
        !whole("date", INT64_MIN, INT64_MAX, &date))
        return false;
    const auto replay = item.find("replay");
    if (replay == item.end() || !replay->is_string() ||
        replay->get_ref<const std::string&>().size() > longestPath) {
        *why = "an entry has no replay text";
        return false;
    }
    entry->score = static_cast<int>(score);
    entry->shotDown = static_cast<int>(shotDown);
    entry->milliseconds = static_cast<std::uint64_t>(milliseconds);
    entry->lives = static_cast<int>(lives);
    entry->date = date;
    entry->replay = replay->get<std::string>();
    return readRule(item, tableRule, &entry->rule, why);
}

// Whether the text is a table: its entries and its rule, else why not.
bool parse(const std::string& text, std::vector<ScoreEntry>* entries, int* rule, std::string* why) {
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        *why = "it is not JSON";
        return false;
    }
    if (!document.is_object() || !document.contains("scores") || !document["scores"].is_array()) {
        *why = "it has no list of scores";
        return false;
    }
    if (!readRule(document, firstRule, rule, why))
        return false;
    for (const json& item : document["scores"]) {
        ScoreEntry entry;
        if (!readEntry(item, *rule, &entry, why))
            return false;
        entries->push_back(entry);
    }
    std::stable_sort(entries->begin(), entries->end(),
                     [](const ScoreEntry& a, const ScoreEntry& b) { return a.ranksAbove(b); });
    if (entries->size() > static_cast<std::size_t>(ScoreTable::keptEntries))
        entries->resize(ScoreTable::keptEntries);
    return true;
}

} // namespace

ScoreTable::ScoreTable(const std::string& folder_)
    : folder(folder_), file(folder_ + "/" + fileName) {}

std::string ScoreTable::folderFor(const char* stateHome, const char* home) {
    return StateFolder::path(stateHome, home);
}

// Under the lock, so that a table a finishing game has just replaced is never judged half-seen nor
// set aside; without it, a damaged table is read as empty and left where it is.
std::vector<ScoreEntry> ScoreTable::read(std::FILE* err) const {
    int rule = 0;
    std::error_code error;
    if (folder.empty() || !fs::exists(file, error))
        return {};
    const FolderLock lock(folder + "/scores.lock");
    if (!lock.held() && err != nullptr)
        std::fprintf(err, "kestrion: cannot lock the score table %s: %s\n", file.c_str(),
                     lock.problem.c_str());
    return read(err, &rule, lock.held());
}

std::vector<ScoreEntry> ScoreTable::read(std::FILE* err, int* rule, bool locked) const {
    std::vector<ScoreEntry> entries;
    *rule = ScoreKeeper::ruleVersion;
    std::error_code error;
    if (!fs::exists(file, error))
        return entries;
    std::string why;
    const std::uintmax_t size = fs::file_size(file, error);
    if (error) {
        why = "it cannot be read (" + error.message() + ")";
    } else if (size > largestTable) {
        why = "it is far larger than a table";
    } else {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in)
            why = "it cannot be read";
        else if (parse(text.str(), &entries, rule, &why))
            return entries;
    }
    entries.clear();
    *rule = ScoreKeeper::ruleVersion;
    if (!locked) {
        if (err != nullptr)
            std::fprintf(err, "kestrion: the score table %s is damaged (%s); left as it is\n",
                         file.c_str(), why.c_str());
        return entries;
    }
    // Set aside, never overwritten: a player may want to mend it by hand.
    std::string aside = file + ".damaged";
    for (int n = 2; fs::exists(aside, error) && n < 1000; ++n)
        aside = file + ".damaged-" + std::to_string(n);
    if (std::rename(file.c_str(), aside.c_str()) == 0) {
        if (err != nullptr)
            std::fprintf(err,
                         "kestrion: the score table %s is damaged (%s); kept it as %s and "
                         "started a new one\n",
                         file.c_str(), why.c_str(), aside.c_str());
    } else if (err != nullptr) {
        std::fprintf(err,
                     "kestrion: the score table %s is damaged (%s) and cannot be set aside: %s\n",
                     file.c_str(), why.c_str(), std::strerror(errno));
    }
    return entries;
}

int ScoreTable::enter(const ScoreEntry& entry, std::FILE* err) const {
    if (folder.empty())
        return 0;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error)) {
        if (err != nullptr)
            std::fprintf(err, "kestrion: cannot make the folder of the score table %s: %s\n",
                         folder.c_str(), error ? error.message().c_str() : "not a folder");
        return 0;
    }
    const FolderLock lock(folder + "/scores.lock");
    if (!lock.held()) {
        if (err != nullptr)
            std::fprintf(err,
                         "kestrion: cannot lock the score table %s: %s; the game is not entered\n",
                         file.c_str(), lock.problem.c_str());
        return 0;
    }
    int rule = 0;
    std::vector<ScoreEntry> entries = read(err, &rule, true);
    std::size_t place = 0;
    while (place < entries.size() && !entry.ranksAbove(entries[place]))
        ++place;
    if (place >= static_cast<std::size_t>(keptEntries))
        return 0;
    ScoreEntry added = entry;
    if (!added.replay.empty())
        added.replay = keep(added.replay, err);
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(place), added);
    std::vector<ScoreEntry> dropped;
    if (entries.size() > static_cast<std::size_t>(keptEntries)) {
        dropped.assign(entries.begin() + keptEntries, entries.end());
        entries.resize(keptEntries);
    }
    // The table keeps the rule it was brought to: its older entries are still to be worked out
    // again, and the new one notes its own.
    if (!write(entries, rule, err)) {
        if (!added.replay.empty())
            fs::remove(added.replay, error);
        return 0;
    }
    // Only once the table no longer names them; only replays this table kept.
    const std::string kept = folder + "/" + keptFolder + "/";
    for (const ScoreEntry& gone : dropped)
        if (gone.replay.compare(0, kept.size(), kept) == 0)
            fs::remove(gone.replay, error);
    return static_cast<int>(place) + 1;
}

int ScoreTable::rescore(const Scorer& scorer, std::FILE* out) const {
    std::error_code error;
    if (folder.empty() || !fs::exists(file, error))
        return 0;
    const FolderLock lock(folder + "/scores.lock");
    if (!lock.held()) {
        if (out != nullptr)
            std::fprintf(
                out, "kestrion: cannot lock the score table %s: %s; its scores stay as they are\n",
                file.c_str(), lock.problem.c_str());
        return 0;
    }
    int rule = 0;
    std::vector<ScoreEntry> entries = read(out, &rule, true);
    if (rule >= ScoreKeeper::ruleVersion)
        return 0;
    int rescored = 0;
    std::string kept; // why the first entry that kept its score kept it
    int keptCount = 0;
    for (ScoreEntry& entry : entries) {
        if (entry.rule >= ScoreKeeper::ruleVersion)
            continue;
        std::string why;
        ScoreEntry again = entry;
        if (entry.replay.empty())
            why = "no replay was kept";
        else if (!fs::exists(entry.replay, error))
            why = "its replay " + entry.replay + " is gone";
        else if (!scorer(entry.replay, &again, &why) && why.empty())
            why = "its replay " + entry.replay + " cannot be played";
        if (why.empty()) {
            again.rule = ScoreKeeper::ruleVersion;
            entry = again;
            ++rescored;
        } else if (keptCount++ == 0) {
            kept = why;
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ScoreEntry& a, const ScoreEntry& b) { return a.ranksAbove(b); });
    if (!write(entries, ScoreKeeper::ruleVersion, out))
        return 0;
    if (out != nullptr) {
        std::fprintf(out,
                     "kestrion: the score rule is now %d (it was %d): worked out %d of the %zu "
                     "games of the score table %s again from their replays",
                     ScoreKeeper::ruleVersion, rule, rescored, entries.size(), file.c_str());
        if (keptCount > 0)
            std::fprintf(out, "; %d kept %s (%s%s)", keptCount,
                         keptCount == 1 ? "its old score" : "their old scores", kept.c_str(),
                         keptCount > 1 ? ", among others" : "");
        std::fputs("\n", out);
    }
    return rescored;
}

bool ScoreTable::write(const std::vector<ScoreEntry>& entries, int rule, std::FILE* err) const {
    json list = json::array();
    for (const ScoreEntry& e : entries) {
        json item = {
            {"score", e.score}, {"shot_down", e.shotDown}, {"milliseconds", e.milliseconds},
            {"lives", e.lives}, {"date", e.date},          {"replay", e.replay}};
        // Only an entry that differs from the table names its rule.
        if (e.rule != rule)
            item["rule"] = e.rule;
        list.push_back(item);
    }
    const std::string text =
        json{{"version", formatVersion}, {"rule", rule}, {"scores", list}}.dump(
            2, ' ', false, json::error_handler_t::replace) +
        "\n";
    // On the disk before it takes the old table's name: a crash leaves one or the other whole.
    std::string problem;
    const bool ok = SafeFile::write(file, text, SafeFile::replace, &problem);
    if (!ok && err != nullptr)
        std::fprintf(err, "kestrion: cannot write the score table %s: %s\n", file.c_str(),
                     problem.c_str());
    return ok;
}

// A hard link shares the recording as it goes on growing, so the kept replay ends with the game;
// where links are not to be had (another file system), a copy of what is there so far.
std::string ScoreTable::keep(const std::string& replay, std::FILE* err) const {
    std::error_code error;
    const std::string keptDir = folder + "/" + keptFolder;
    fs::create_directories(keptDir, error);
    const fs::path source = fs::absolute(replay, error);
    std::string name = source.filename().string();
    std::string target = keptDir + "/" + name;
    for (int n = 2; fs::exists(target, error) && n < 1000; ++n)
        target = keptDir + "/" + std::to_string(n) + "-" + name;
    fs::create_hard_link(source, target, error);
    if (error) {
        error.clear();
        fs::copy_file(source, target, error);
    }
    if (error) {
        if (err != nullptr)
            std::fprintf(err, "kestrion: cannot keep the replay %s beside the score table: %s\n",
                         replay.c_str(), error.message().c_str());
        return "";
    }
    return target;
}

std::string ScoreTable::format(const std::vector<ScoreEntry>& entries) {
    std::string text = "Place  Score  Shot down      Time  Lives  Date (UTC)        Replay\n";
    int place = 0;
    bool olderRules = false; // a score was worked out under an older rule
    for (const ScoreEntry& e : entries) {
        char line[256];
        const bool older = e.rule < ScoreKeeper::ruleVersion;
        olderRules = olderRules || older;
        std::snprintf(line, sizeof line, "%5d  %5d%c %9d  %10s  %5d  %-16s  ", ++place, e.score,
                      older ? '*' : ' ', e.shotDown, TimeText::lap(e.milliseconds).c_str(), e.lives,
                      TimeText::date(e.date).c_str());
        text += line;
        text += e.replay.empty() ? "-" : e.replay;
        text += "\n";
    }
    if (entries.empty())
        text += "(no games yet)\n";
    if (olderRules)
        text += "* scored under an older score rule: its replay could not be scored again under "
                "this one\n";
    return text;
}
