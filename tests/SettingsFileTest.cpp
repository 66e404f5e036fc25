/*
 * Feeds settings texts and files to SettingsFile and checks three results together: the Settings
 * returned, the lines put on the error stream, and the mistakes kept in the Settings for the
 * display. The parsing tests hand over a text and a name to print, with no file on disk; the
 * folder tests call read and writeDefaults in a temporary folder. Messages are caught by giving
 * the code under test a stream held in memory. What should be set is built by changing a default
 * Settings and comparing the whole, so a setting spoilt by accident shows too.
 */
#include "settings/SettingsFile.h"
#include "settings/SettingsTable.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What a function wrote to its error stream, line by line.
std::vector<std::string> errorLines(const std::function<void(std::FILE*)>& run) {
    // open_memstream fills in these two when its stream is flushed or closed, so they mean nothing
    // until the fclose below.
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* err = open_memstream(&buffer, &size);
    run(err);
    // Closing makes buffer and size final. The memory outlives the stream and is then ours to
    // free.
    std::fclose(err);
    std::vector<std::string> lines;
    // The text is copied by its size, so the buffer can be freed before the lines are taken apart.
    std::istringstream in(std::string(buffer, size));
    std::free(buffer);
    // getline drops the newlines and makes no extra line of the last one: "a\nb\n" gives two
    // lines, and a stream nobody wrote to gives none, which is how the tests below assert silence.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Turns an action's keys into their names, in the order they are bound, so that a failed
// comparison prints something readable. Order counts: the same keys bound the other way round
// compare as different.
std::vector<std::string> keysOf(const Settings& settings, Action action) {
    std::vector<std::string> names;
    for (const Key& key : settings.bindings.keysOf(action))
        names.push_back(key.name());
    return names;
}

using Names = std::vector<std::string>;

// Each file: the lines it costs on standard error (each must name the file and its line and
// hold the words given), and what it must leave set. Whatever a case does not check must still be
// as the defaults have it, so that a bad line shows to have spoilt nothing else.
TEST(SettingsFileTest, GoodAndBadLines) {
    // Stays unchanged through the loop: each case alters a copy of it, so no case sees what
    // another one set.
    const Settings defaults;
    const struct Case {
        const char* what;
        const char* text;
        // Lines count from 1, and the entries stand in the order the messages are expected. An
        // empty list demands silence.
        std::vector<std::pair<int, std::string>> errors; // line, words of the message
        std::function<void(Settings&)> expected;         // the defaults, changed as the file must
    } cases[] = {
        {"empty", "", {}, [](Settings&) {}},
        {"comments only", "# nothing\n\n", {}, [](Settings&) {}},
        {"fire on x, forwards on the up arrow, inverted, softer",
         "[keys]\nfire = \"x\"\nforwards = [\"Up\"]\n[controls]\ninvert_up_down = true\n"
         "[sound]\nvolume = 40\n",
         {},
         [](Settings& s) {
             // Binding a key takes it from the action that had it, so these calls follow the order
             // of the file's lines and need not undo the other action's binding by hand.
             s.bindings.bind(Action::fire, {Key::named("x")});
             s.bindings.bind(Action::forwards, {Key::named("Up")}); // taken from down
             s.invertUpDown = true;
             s.volume = 40;
         }},
        {"names in any case, several keys, none",
         "[keys]\nfire = [\"X\", \"space\"]\nhelp = \"f2\"\nquit = []\nreverse = 'PAGEDOWN'\n",
         {},
         [](Settings& s) {
             // Names match whatever their case, but a key has one name of its own: "X" is the key
             // x, not a second key with shift held.
             s.bindings.bind(Action::fire, {Key::named("x"), Key::named("Space")});
             s.bindings.bind(Action::help, {Key::named("F2")});
             // An empty list is a valid choice, not a mistake: the action ends with no key instead
             // of falling back to its defaults.
             s.bindings.bind(Action::quit, {});
             s.bindings.bind(Action::reverse, {Key::named("PageDown")});
         }},
        {"dotted keys are the same table",
         "keys.fire = \"x\"\n",
         {},
         [](Settings& s) { s.bindings.bind(Action::fire, {Key::named("x")}); }},
        {"unknown action; the next line still acts",
         "[keys]\nfier = \"x\"\nfire = \"z\"\n",
         {{2, "unknown action 'fier'"}},
         [](Settings& s) { s.bindings.bind(Action::fire, {Key::named("z")}); }},
        {"unknown key: the action keeps its defaults",
         "[keys]\nfire = [\"x\", \"Spcae\"]\nreverse = \"v\"\n",
         {{2, "fire: 'Spcae' is not a key; fire keeps Space"}},
         [](Settings& s) { s.bindings.bind(Action::reverse, {Key::named("v")}); }},
        {"keys of the wrong kind",
         "[keys]\nfire = 3\nreverse = [\"v\", true]\n",
         {{2, "fire: keys are names in quotes"}, {3, "reverse: keys are names in quotes"}},
         [](Settings&) {}},
        {"two names that are no key",
         "[keys]\nfire = \"\"\nquit = \"F13\"\nhelp = \"ab\"\n",
         {{2, "'' is not a key"}, {3, "'F13' is not a key"}, {4, "'ab' is not a key"}},
         [](Settings&) {}},
        {"one key for two actions: the later line is refused",
         "[keys]\nfire = \"x\"\nreverse = [\"x\"]\n",
         {{3, "reverse: 'x' is already bound to fire on line 2; reverse keeps w"}},
         [](Settings& s) { s.bindings.bind(Action::fire, {Key::named("x")}); }},
        {"a key taken from an action's defaults leaves it without one",
         "[keys]\nfire = \"s\"\n",
         {{2, "continue is left without a key: fire took it"}},
         [](Settings& s) { s.bindings.bind(Action::fire, {Key::named("s")}); }},
        {"a key taken from an action that the file gives keys later: no complaint",
         "[keys]\nfire = \"s\"\ncontinue = \"k\"\nreverse = \"q\"\nforwards = []\n",
         {},
         [](Settings& s) {
             // fire takes s, which continue has by default, and the next line gives continue k.
             // Whether an action is left without a key can therefore be judged only after the
             // whole table is read; judged at fire's line, this file would draw a false complaint.
             // The empty list for forwards is the player's own wish and draws none either.
             s.bindings.bind(Action::fire, {Key::named("s")});
             s.bindings.bind(Action::continueGame, {Key::named("k")});
             s.bindings.bind(Action::reverse, {Key::named("q")});
             s.bindings.bind(Action::forwards, {});
         }},
        {"volume out of range, and not whole",
         "[sound]\nvolume = 140\n",
         {{2, "volume must be a whole number from 0 to 100; it stays 100"}},
         [](Settings&) {}},
        {"volume a fraction",
         "[sound]\nvolume = 0.5\n",
         {{2, "volume must be a whole number"}},
         [](Settings&) {}},
        {"a score server",
         "[scores]\nserver = \"https://scores.example:8443/kestrion\"\n",
         {},
         [](Settings& s) { s.scoreServer = "https://scores.example:8443/kestrion"; }},
        {"servers that are no URL: none is kept",
         "[scores]\nserver = \"scores.example:80\"\n[scores.x]\n",
         {{2, "server must be \"\" or a URL in quotes that begins http:// or https://"},
          {3, "unknown setting 'x' in [scores]"}},
         [](Settings&) {}},
        {"a server of the wrong kind, or with a space",
         "scores.server = 8080\n",
         {{1, "server must be"}},
         [](Settings&) {}},
        {"invert not true or false",
         "[controls]\ninvert_up_down = \"yes\"\n",
         {{2, "invert_up_down must be true or false; it stays false"}},
         [](Settings&) {}},
        {"unknown settings and tables",
         "[colours]\nsun = 1\n[controls]\nmouse = 1\n[sound]\nvolume = 0\n",
         {{1, "unknown setting 'colours'"}, {4, "unknown setting 'mouse' in [controls]"}},
         [](Settings& s) { s.volume = 0; }},
        {"a table that is no table",
         "keys = 3\n[sound]\nvolume = 20\n",
         {{1, "'keys' must be a table"}},
         [](Settings& s) { s.volume = 20; }},
        {"characters outside ASCII: in a comment they mean nothing, in a name they make it no key",
         "\xEF\xBB\xBF# caf\xC3\xA9 \xE3\x80\x80\n[keys]\nfire = \"\xC3\xA9\"\nreverse = \"v\" # "
         "\xFF\n",
         {{3, "fire: '\xEF\xBF\xBD' is not a key; fire keeps Space"}},
         [](Settings& s) { s.bindings.bind(Action::reverse, {Key::named("v")}); }},
        {"the display's aids, all off",
         "[display]\nmarkers = false\nradar = false\nlead = false\nwarnings = false\n",
         {},
         [](Settings& s) {
             // Set by position, which works here whatever the order of the fields, since the four
             // are alike.
             s.display = {false, false, false, false};
         }},
        {"aids of the wrong kind keep their defaults; an unknown one is ignored",
         "[display]\nradar = \"off\"\nlead = 0\ncompass = true\nwarnings = false\n",
         {{2, "radar must be true or false; it stays true"},
          {3, "lead must be true or false; it stays true"},
          {4, "unknown setting 'compass' in [display]"}},
         [](Settings& s) { s.display.warnings = false; }},
        {"display that is no table",
         "display = false\n[sound]\nvolume = 20\n",
         {{1, "'display' must be a table"}},
         [](Settings& s) { s.volume = 20; }},

        // Lines that are not TOML: each costs itself alone, and the lines round it act.
        {"a bare word",
         "[keys]\nfire = x\nreverse = \"v\"\n[sound]\nvolume = 30\n",
         {{2, "skipped, not TOML: could not determine value type"}},
         [](Settings& s) {
             s.bindings.bind(Action::reverse, {Key::named("v")});
             s.volume = 30;
         }},
        {"an unclosed quote",
         "[keys]\nfire = \"x\nforwards = \"v\"\n",
         {{2, "skipped, not TOML"}},
         [](Settings& s) { s.bindings.bind(Action::forwards, {Key::named("v")}); }},
        {"a key given twice: the later line is skipped",
         "[keys]\nfire = \"x\"\nreverse = \"v\"\nfire = \"y\"\n",
         {{4, "skipped, not TOML: cannot redefine existing string 'fire'"}},
         [](Settings& s) {
             s.bindings.bind(Action::fire, {Key::named("x")});
             s.bindings.bind(Action::reverse, {Key::named("v")});
         }},
        {"a bad line in [display]",
         "[display]\nradar = off\nlead = false\n[keys]\nfire = \"x\"\n",
         {{2, "skipped, not TOML"}},
         [](Settings& s) {
             s.display.lead = false;
             s.bindings.bind(Action::fire, {Key::named("x")});
         }},
        {"several bad lines, each on its own, among good ones",
         "[keys]\nfire = \"x\"\nquit = 'q\nreverse = \"v\" \"w\"\nhelp = \"F2\"\n[controls\n"
         "[sound]\nvolume = 0\n",
         {{3, "skipped, not TOML"}, {4, "skipped, not TOML"}, {6, "skipped, not TOML"}},
         [](Settings& s) {
             s.bindings.bind(Action::fire, {Key::named("x")});
             s.bindings.bind(Action::help, {Key::named("F2")});
             s.volume = 0;
         }},
        {"a table given twice: its header is skipped and its keys stay in the table before",
         "[keys]\nfire = \"x\"\n[keys]\nreverse = \"v\"\n",
         {{3, "skipped, not TOML: cannot redefine existing table 'keys'"}},
         [](Settings& s) {
             s.bindings.bind(Action::fire, {Key::named("x")});
             s.bindings.bind(Action::reverse, {Key::named("v")});
         }},
        {"a table's header without a name (which toml++ would assert on)",
         "[keys]\nfire = \"x\"\n[ %\nreverse = \"v\"\n[[[\n",
         {{3, "skipped, not TOML: a table's header without a name"},
          {5, "skipped, not TOML: a table's header without a name"}},
         [](Settings& s) {
             s.bindings.bind(Action::fire, {Key::named("x")});
             s.bindings.bind(Action::reverse, {Key::named("v")});
         }},
        {"a string left open to the end: its lines back to where it opened are skipped",
         "[sound]\nvolume = 30\n[keys]\nfire = \"\"\"\nx\n\n",
         {{4, "skipped, not TOML"}, {5, "skipped, not TOML"}},
         [](Settings& s) { s.volume = 30; }},
        {"a character outside ASCII where white space goes",
         "[keys]\nfire =\xC3\xA9\"x\"\nreverse = \"v\"\r\n",
         {{2, "skipped, not TOML"}},
         [](Settings& s) { s.bindings.bind(Action::reverse, {Key::named("v")}); }},
    };
    // Runs each text through the parser and compares the messages first, then the settings.
    for (const Case& c : cases) {
        // Adds the case's description to a failure inside the loop, which would otherwise not say
        // which text was being read.
        SCOPED_TRACE(c.what);
        Settings read;
        // "s.toml" names no file on disk: it is what the messages are to call the text.
        const std::vector<std::string> lines =
            errorLines([&](std::FILE* err) { read = SettingsFile::parse(c.text, "s.toml", err); });
        // These two must hold before the loop below, which uses one index for the lines, the
        // expected errors and the mistakes.
        ASSERT_EQ(lines.size(), c.errors.size()) << ::testing::PrintToString(lines);
        ASSERT_EQ(read.mistakes.size(), lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string where = "kestrion: s.toml:" + std::to_string(c.errors[i].first) + ":";
            // rfind from position 0 can match only at the start, so this asks whether the line
            // begins with the prefix.
            EXPECT_EQ(lines[i].rfind(where, 0), 0u) << lines[i];
            EXPECT_NE(lines[i].find(c.errors[i].second), std::string::npos) << lines[i];
            // The display is told what the error stream is.
            EXPECT_EQ(read.mistakes[i].line, static_cast<unsigned>(c.errors[i].first));
            // Stricter than the search above: prefix, one space and the problem must make up the
            // whole line, so the display and the error stream cannot drift apart in wording.
            EXPECT_EQ(where + " " + read.mistakes[i].problem, lines[i]);
        }
        Settings expected = defaults;
        c.expected(expected);
        // Equality has to leave the mistakes out: read holds some in the bad cases, while
        // expected, made from the defaults, has none.
        EXPECT_TRUE(read == expected);
        // The comparison above says only that something differs; this names the action whose keys
        // do.
        for (int a = 0; a < Actions::count; ++a)
            EXPECT_EQ(keysOf(read, Actions::at(a)), keysOf(expected, Actions::at(a)))
                << Actions::name(Actions::at(a));
    }
}

// Lines that are not TOML are skipped up to a limit; past it the file is no settings file, and
// gives the defaults with one line.
TEST(SettingsFileTest, PastTheLimitOfBadLinesTheFileIsGivenUp) {
    // Tries both sides of the limit: the last count that is still put up with, and one more.
    for (const int bad : {SettingsFile::maxSkippedLines, SettingsFile::maxSkippedLines + 1}) {
        SCOPED_TRACE(bad);
        std::string text = "[sound]\nvolume = 30\n[keys]\n";
        for (int i = 0; i < bad; ++i)
            text += "fire = x\n";
        Settings read;
        const std::vector<std::string> lines =
            errorLines([&](std::FILE* err) { read = SettingsFile::parse(text, "s.toml", err); });
        if (bad <= SettingsFile::maxSkippedLines) {
            ASSERT_EQ(lines.size(), static_cast<size_t>(bad));
            EXPECT_EQ(lines.back(), "kestrion: s.toml:" + std::to_string(3 + bad) +
                                        ": skipped, not TOML: could not determine value type");
            EXPECT_EQ(read.volume, 30);
        } else {
            // The messages about single lines must not appear as well: one line stands for them
            // all. It is compared whole, with its number 50, so it has to be kept in step with
            // what the parser prints.
            EXPECT_EQ(lines, std::vector<std::string>{
                                 "kestrion: s.toml: more than 50 lines are not TOML; playing "
                                 "with the default settings"});
            EXPECT_TRUE(read == Settings());
            ASSERT_EQ(read.mistakes.size(), 1u);
            EXPECT_EQ(read.mistakes[0].line, 0u);
        }
    }
}

// What the page and --submit would send a game to: a URL of the web, or nothing.
TEST(SettingsFileTest, AScoreServerIsAnHttpUrlOrNone) {
    const std::string longest = "http://" + std::string(Settings::longestServer - 7, 'a');
    // The second value says whether the text is accepted. Empty is accepted and means no server. A
    // scheme alone, a scheme in capitals, a space, a newline and a byte outside ASCII are each
    // refused.
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"http://127.0.0.1:8080", true},
        {"https://scores.example/k?x=1", true},
        {longest, true},
        {longest + "a", false},
        {"http://", false},
        {"https://", false},
        {"HTTP://example", false},
        {"ftp://example", false},
        {"example:8080", false},
        {"http://exa mple", false},
        {"http://example\n", false},
        {"http://ex\xC3\xA9", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Settings::serverUrl(c.first), c.second) << c.first;
}

// Both folders are passed in as arguments, so the test need not touch the environment. The first
// is used only if it is an absolute path; relative, empty or null, it gives way to .config under
// the home folder. If the home folder is null or relative too, the result is an empty path, which
// writeDefaults refuses further down.
TEST(SettingsFileTest, ThePathFollowsXdgConfigHomeThenHome) {
    EXPECT_EQ(SettingsFile::path("/cfg", "/home/u"), "/cfg/kestrion/settings.toml");
    EXPECT_EQ(SettingsFile::path("relative", "/home/u"), "/home/u/.config/kestrion/settings.toml");
    EXPECT_EQ(SettingsFile::path("", "/home/u"), "/home/u/.config/kestrion/settings.toml");
    EXPECT_EQ(SettingsFile::path(nullptr, "/home/u"), "/home/u/.config/kestrion/settings.toml");
    EXPECT_EQ(SettingsFile::path(nullptr, nullptr), "");
    EXPECT_EQ(SettingsFile::path(nullptr, "relative"), "");
}

// Every setting written out reads back the same, keys that need quoting in TOML among them.
TEST(SettingsFileTest, TheWrittenTextReadsBackTheSame) {
    // Holds the values likeliest to go wrong in writing: a quote and a backslash, which a quoted
    // TOML string must escape, and #, which would begin a comment outside quotes.
    Settings odd;
    odd.bindings.bind(Action::fire, {Key::named("\""), Key::named("\\"), Key::named("'")});
    // The empty list has to be written out. Were the line left away, reading would bring back the
    // default keys.
    odd.bindings.bind(Action::quit, {});
    odd.bindings.bind(Action::forwards, {Key::named("Up"), Key::named("F12"), Key::named("#")});
    odd.invertUpDown = true;
    odd.volume = 0;
    odd.scoreServer = "http://127.0.0.1:8080/a\"b\\c";
    odd.display.radar = false;
    odd.display.warnings = false;
    for (const Settings& settings : {Settings(), odd}) {
        const std::vector<std::string> lines = errorLines([&](std::FILE* err) {
            EXPECT_TRUE(SettingsFile::parse(SettingsFile::text(settings), "t", err) == settings);
        });
        // Silence matters beside equality: the program's own text must not draw complaints when it
        // is read.
        EXPECT_EQ(lines, std::vector<std::string>{});
    }
}

// Each row of the settings table on its own: changed, it makes the settings differ, is written,
// and reads back; a value not of its kind changes nothing. A new row is covered as it is added.
TEST(SettingsFileTest, EveryRowOfTheTableIsWrittenReadAndCompared) {
    // Goes by the table's index and knows no setting by name, which is why a row added later is
    // tested without a change here.
    for (int i = 0; i < SettingsTable::count(); ++i) {
        const SettingsTable::Row& row = SettingsTable::row(i);
        Settings changed;
        const std::string was = SettingsTable::value(i, changed);
        // Picks a valid value that differs from the default: the opposite for a flag, 37 for a
        // percentage, a URL for the remaining kind. A new kind would get the URL, so it needs a
        // branch of its own here.
        const char* other = row.kind == SettingsTable::Kind::flag
                                ? (was == "true" ? "false" : "true")
                            : row.kind == SettingsTable::Kind::percent ? "37"
                                                                       : "http://127.0.0.1:9/k";
        // Stops the test if the value is refused, since the checks after it would then compare
        // defaults with defaults.
        ASSERT_TRUE(SettingsTable::set(i, changed, other)) << row.name;
        EXPECT_FALSE(changed == Settings()) << row.name << " takes no part in equality";
        const std::string text = SettingsFile::text(changed);
        // The newlines on both sides require the header to stand on a line of its own, not merely
        // somewhere in a comment.
        EXPECT_NE(text.find("\n[" + std::string(row.section) + "]\n"), std::string::npos);
        EXPECT_NE(text.find("\n" + std::string(row.name) + " = "), std::string::npos) << row.name;
        Settings read;
        EXPECT_EQ(errorLines([&](std::FILE* err) { read = SettingsFile::parse(text, "t", err); }),
                  std::vector<std::string>{});
        EXPECT_EQ(SettingsTable::value(i, read), other) << row.name;
        EXPECT_TRUE(read == changed) << row.name;

        for (const char* wrong : {"", "maybe", "101", "-1", "ftp://x", "1e3"}) {
            // A fresh copy for each value, so that one that was accepted does not carry over to
            // the next.
            Settings kept = changed;
            if (!SettingsTable::set(i, kept, wrong)) {
                EXPECT_TRUE(kept == changed) << row.name << " changed by '" << wrong << "'";
            }
        }
    }
}

// Gives each test an empty folder of its own under /tmp and removes it with its contents
// afterwards.
class SettingsFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array rather than a pointer to a literal, because mkdtemp replaces the X's in
        // place with the name it made.
        char pattern[] = "/tmp/kestrion-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
    }
    void TearDown() override {
        // With an error code remove_all reports a failure instead of throwing, so clearing up
        // cannot fail a test that passed.
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }
    // Gives the whole file as it stands, newlines included. A file that cannot be opened gives an
    // empty string.
    std::string contents(const std::string& path) {
        std::ifstream in(path);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    std::string scratch;
};

TEST_F(SettingsFolderTest, AMissingFileIsTheDefaultsSilentlyAndAnUnreadableOneCostsOneLine) {
    Settings read;
    // Even the folder is missing here, as it is for a player who has never written settings.
    EXPECT_EQ(errorLines([&](std::FILE* err) {
                  read = SettingsFile::read(scratch + "/none/settings.toml", err);
              }),
              std::vector<std::string>{});
    EXPECT_TRUE(read == Settings());

    // A folder where the file should be: the path exists, so this is no longer the silent case.
    const std::string folder = scratch + "/a-folder";
    fs::create_directories(folder);
    std::vector<std::string> lines =
        errorLines([&](std::FILE* err) { read = SettingsFile::read(folder, err); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("not a file; playing with the default settings"), std::string::npos);

    const std::string huge = scratch + "/huge.toml";
    // Valid TOML, a volume and one long comment, 20 bytes over maxBytes, so its size alone is the
    // reason to refuse it. The volume of 10 must not come through either. The unnamed stream
    // closes at the end of the statement, so the file is complete before it is read.
    std::ofstream(huge) << "[sound]\nvolume = 10\n" << std::string(SettingsFile::maxBytes, '#');
    lines = errorLines([&](std::FILE* err) { read = SettingsFile::read(huge, err); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("longer than a settings file can be"), std::string::npos);
    EXPECT_TRUE(read == Settings());

    // The same volume in a short file is read, which shows that the refusal above came from the
    // length.
    const std::string good = scratch + "/good.toml";
    std::ofstream(good) << "[sound]\nvolume = 10\n";
    EXPECT_EQ(errorLines([&](std::FILE* err) { read = SettingsFile::read(good, err); }),
              std::vector<std::string>{});
    EXPECT_EQ(read.volume, 10);
}

// The defaults go into a new folder, read back as the defaults, and a second time leave the
// player's file as it is; nothing is left beside it.
TEST_F(SettingsFolderTest, WriteDefaultsMakesTheFileOnceAndNeverOverwrites) {
    // Neither config nor kestrion exists yet, so writeDefaults has to make both folders.
    const std::string path = scratch + "/config/kestrion/settings.toml";
    std::vector<std::string> out;
    // One errorLines inside the other catches the two streams apart: the outer has the errors, the
    // inner the ordinary output. The result is 0 when the file was written and 1 when it was not.
    std::vector<std::string> err = errorLines([&](std::FILE* e) {
        out = errorLines(
            [&](std::FILE* o) { EXPECT_EQ(SettingsFile::writeDefaults(path, o, e), 0); });
    });
    EXPECT_EQ(err, std::vector<std::string>{});
    EXPECT_EQ(out, std::vector<std::string>{"Wrote the default settings to " + path});
    EXPECT_EQ(contents(path), SettingsFile::text(Settings()));
    EXPECT_TRUE(SettingsFile::read(path, stderr) == Settings());

    // The display's aids are there, each with its words, and the player turns one off by editing
    // its line alone.
    std::string text = contents(path);
    EXPECT_NE(text.find("\n[display]\n"), std::string::npos);
    for (int i = 0; i < SettingsTable::count(); ++i) {
        const SettingsTable::Row& row = SettingsTable::row(i);
        if (std::string(row.section) != "display")
            continue;
        const std::string line = std::string(row.name) + " = true";
        // The newline in front ties the match to the start of a line, and the space after it
        // leaves room for the setting's words on the same line.
        const size_t at = text.find("\n" + line + " ");
        ASSERT_NE(at, std::string::npos) << line;
        // at is the newline before the setting, so the search for the line's end starts one
        // further on; from at itself it would find that same newline.
        const size_t end = text.find('\n', at + 1);
        EXPECT_NE(text.substr(at, end - at).find(std::string("# ") + row.words), std::string::npos)
            << line;
    }
    // 13 is the length of "\nradar = true" with its newline. The words after the value stay in
    // place, as they would for a player who edits just the value.
    text.replace(text.find("\nradar = true"), 13, "\nradar = false");
    std::ofstream(path) << text;
    Settings edited;
    EXPECT_EQ(errorLines([&](std::FILE* e) { edited = SettingsFile::read(path, e); }),
              std::vector<std::string>{});
    Settings expected;
    expected.display.radar = false;
    EXPECT_TRUE(edited == expected);

    // The player's file now differs from the defaults, so overwriting it would show in the
    // contents compared below.
    std::ofstream(path) << "[sound]\nvolume = 30\n";
    err = errorLines([&](std::FILE* e) {
        out = errorLines(
            [&](std::FILE* o) { EXPECT_EQ(SettingsFile::writeDefaults(path, o, e), 1); });
    });
    ASSERT_EQ(err.size(), 1u);
    EXPECT_NE(err[0].find("is there already and is left as it is"), std::string::npos);
    EXPECT_EQ(out, std::vector<std::string>{});
    EXPECT_EQ(contents(path), "[sound]\nvolume = 30\n");
    // Counts the files beside the settings, the settings file included, so 1 means nothing else is
    // there.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1) << "a temporary file was left";

    // An empty path, which path gives when no folder can be found, is refused with one line and
    // the result 1.
    err =
        errorLines([&](std::FILE* e) { EXPECT_EQ(SettingsFile::writeDefaults("", stdout, e), 1); });
    EXPECT_EQ(err.size(), 1u);
}

} // namespace
