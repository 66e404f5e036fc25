#include "scores/ScoreTable.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ScoreTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kestrion-scores-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    static ScoreEntry entry(int score, std::uint64_t ms, const std::string& replay = "") {
        ScoreEntry e;
        e.score = score;
        e.shotDown = score / 100;
        e.milliseconds = ms;
        e.lives = 2;
        e.date = 1797000000;
        e.replay = replay;
        return e;
    }
    std::string writeFile(const std::string& name, const std::string& bytes) const {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // What read says on its error stream, and the entries.
    std::vector<ScoreEntry> read(std::string* said) const {
        char* text = nullptr;
        size_t size = 0;
        std::FILE* err = open_memstream(&text, &size);
        const std::vector<ScoreEntry> entries = ScoreTable(folder).read(err);
        std::fclose(err);
        *said = std::string(text, size);
        std::free(text);
        return entries;
    }

    std::string folder;
};

// Best first, ties to the shorter time; the eleventh game falls out and its kept replay with it,
// while a kept replay outlives the recording it was kept from.
TEST_F(ScoreTableTest, KeepsTheBestTenWithTheirReplays) {
    const ScoreTable table(folder);
    const std::string first = writeFile("first.kreplay", "recorded");
    EXPECT_EQ(table.enter(entry(300, 5000, first), stderr), 1);
    EXPECT_EQ(table.enter(entry(300, 4000), stderr), 1) << "the same score sooner ranks above";
    EXPECT_EQ(table.enter(entry(300, 6000), stderr), 3) << "and later below";
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(table.enter(entry(400 + i, 1000), stderr), 1);
    std::string said;
    std::vector<ScoreEntry> entries = read(&said);
    EXPECT_EQ(said, "");
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries[0].score, 406);
    EXPECT_EQ(entries[8].milliseconds, 5000u);
    const std::string kept = entries[8].replay;
    EXPECT_EQ(kept.rfind(folder + "/kept/", 0), 0u) << kept;
    fs::remove(first); // the newest-20 rule removes recordings; the kept one stays
    std::ifstream keptFile(kept);
    std::string content((std::istreambuf_iterator<char>(keptFile)),
                        std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "recorded");

    EXPECT_EQ(table.enter(entry(100, 1000), stderr), 0) << "below the tenth: no place";
    EXPECT_EQ(table.enter(entry(500, 1000), stderr), 1);
    EXPECT_EQ(table.enter(entry(500, 1000), stderr), 2);
    entries = read(&said);
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries[9].score, 300);
    EXPECT_EQ(entries[9].milliseconds, 4000u);
    EXPECT_FALSE(fs::exists(kept)) << "a replay leaves with its entry";

    const std::string listed = ScoreTable::format(entries);
    EXPECT_NE(listed.find("    1    500          5    0:01.000      2  2026-12-11 14:40  -"),
              std::string::npos)
        << listed;
}

// A damaged table is set aside under another name, never overwritten, with one line; the game
// goes on with an empty table and the next entry makes a new one.
TEST_F(ScoreTableTest, ADamagedTableIsSetAsideAndTheGameGoesOn) {
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"not JSON", "{\"scores\": [", "it is not JSON"},
        {"no list", "{\"version\": 1}", "it has no list of scores"},
        {"a text score", R"({"scores": [{"score": "lots", "shot_down": 1, "milliseconds": 1,
            "lives": 1, "date": 1, "replay": ""}]})",
         "an entry has no whole number 'score'"},
        {"a negative time", R"({"scores": [{"score": 1, "shot_down": 1, "milliseconds": -5,
            "lives": 1, "date": 1, "replay": ""}]})",
         "an entry's 'milliseconds' is out of range"},
        {"binary junk", std::string("\x00\xff\x13 KESTRPLY", 12), "it is not JSON"},
        {"a rule of words", R"({"rule": "two", "scores": []})", "its 'rule' is not a score rule"},
        {"an entry's rule of none", R"({"rule": 2, "scores": [{"score": 1, "shot_down": 1,
            "milliseconds": 1, "lives": 1, "date": 1, "replay": "", "rule": 0}]})",
         "its 'rule' is not a score rule"},
    };
    int damaged = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(ScoreTable::fileName, c.bytes);
        std::string said;
        EXPECT_TRUE(read(&said).empty());
        EXPECT_NE(said.find(c.why), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        const std::string aside =
            folder + "/scores.json.damaged" +
            (damaged == 0 ? std::string() : "-" + std::to_string(damaged + 1));
        ++damaged;
        ASSERT_TRUE(fs::exists(aside)) << said;
        std::ifstream in(aside, std::ios::binary);
        EXPECT_EQ(
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
            c.bytes);
    }
    EXPECT_EQ(ScoreTable(folder).enter(entry(100, 1000), stderr), 1);
    std::string said;
    EXPECT_EQ(read(&said).size(), 1u);
    EXPECT_EQ(said, "");
}

// Without the table's lock nothing is written or set aside, each with one line: another game may
// be replacing the table that very moment.
TEST_F(ScoreTableTest, WithoutItsLockTheTableIsLeftAsItIs) {
    const std::string damaged = "{\"scores\": [";
    writeFile(ScoreTable::fileName, damaged);
    fs::create_directories(folder + "/scores.lock"); // no lock file can be opened there
    std::string said;
    EXPECT_TRUE(read(&said).empty());
    EXPECT_NE(said.find("cannot lock the score table"), std::string::npos) << said;
    EXPECT_NE(said.find("left as it is"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(folder + "/scores.json.damaged")) << said;

    char* text = nullptr;
    size_t size = 0;
    std::FILE* err = open_memstream(&text, &size);
    EXPECT_EQ(ScoreTable(folder).enter(entry(100, 1000), err), 0);
    std::fclose(err);
    said = std::string(text, size);
    std::free(text);
    EXPECT_NE(said.find("the game is not entered"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    std::ifstream in(folder + "/" + ScoreTable::fileName, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              damaged);
}

// Games ending at once each add their entry: without the lock one game's table would replace the
// other's. Each process enters five games of its own scores.
TEST_F(ScoreTableTest, GamesEndingAtOnceLoseNoEntry) {
    const int processes = 4, gamesEach = 2;
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const ScoreTable table(folder);
            for (int g = 0; g < gamesEach; ++g)
                table.enter(entry(100 * (p * gamesEach + g + 1), 1000), nullptr);
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::string said;
    const std::vector<ScoreEntry> entries = read(&said);
    EXPECT_EQ(said, "");
    ASSERT_EQ(entries.size(), static_cast<size_t>(processes * gamesEach));
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].score, 100 * static_cast<int>(entries.size() - i));
}

// A game killed while it writes the table leaves the old table or the new one, whole: the new
// one is written beside it and takes its name only when complete.
TEST_F(ScoreTableTest, AGameKilledWhileWritingLeavesAReadableTable) {
    for (int round = 0; round < 20; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const ScoreTable table(folder);
            for (int g = 0;; ++g)
                table.enter(entry(100 + g % 997, static_cast<std::uint64_t>(g)), nullptr);
        }
        usleep(2000 + 1500 * round); // microseconds: somewhere into the writing
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        std::string said;
        const std::vector<ScoreEntry> entries = read(&said);
        ASSERT_EQ(said, "") << "round " << round;
        ASSERT_FALSE(fs::exists(folder + "/scores.json.damaged"));
    }
}

} // namespace
