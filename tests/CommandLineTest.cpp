/*
 * Checks how CommandLine turns the program's arguments into an action and option values, what it
 * prints for them, and which words it leaves for GLUT. Most tests build a CommandLine through
 * parse, then read its fields or pass it to the respond helper, which captures both output
 * streams. Cases sit in tables of words and expected results, and a trace names the failing row.
 * Two steps change something in place after parsing or beside it: anchorFiles rewrites the file
 * names, and leaveGlutOptions shortens an argument array.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Puts a program name in front, as main receives it, so the count passed on is one more than the
// words given. The vector is taken by value: inserting leaves a caller's table row untouched. Its
// pointer array ends with this call, so the returned object must not depend on that array later.
CommandLine parse(std::vector<const char*> words) {
    words.insert(words.begin(), "/usr/games/kestrion");
    return CommandLine(static_cast<int>(words.size()), words.data());
}

// What respond writes to each stream, and the status it returns.
struct Response {
    int status;
    std::string out, err;
};
Response respond(const CommandLine& commandLine) {
    // Temporary files stand in for the two streams, because respond takes C FILE pointers. They
    // keep the outputs apart, so text sent to the wrong stream shows up.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Response r{commandLine.respond(out, err), "", ""};
    // The pairs hold pointers into r, so the text appended through them lands in the result
    // although the pairs themselves are copies.
    for (auto [file, text] : {std::make_pair(out, &r.out), std::make_pair(err, &r.err)}) {
        // Writing left the position at the end of the file; going back is also what C requires
        // between writing to and reading from the same stream.
        std::rewind(file);
        // An int holds every byte value and EOF apart; in a char, a byte of 0xFF could end the
        // read early.
        for (int c; (c = std::fgetc(file)) != EOF;)
            text->push_back(static_cast<char>(c));
        // Closing a tmpfile also deletes it.
        std::fclose(file);
    }
    return r;
}

TEST(CommandLineTest, ChoosesWhatToDoFromTheWords) {
    // The rows also fix which rule wins. Help beats version in either order, and beats a lone
    // --shot that would otherwise be an error, but an unknown option beats help. Limits are tested
    // from outside: --fps refuses -1 and 1001, --speed refuses 101, while 0 is accepted by both.
    const struct {
        std::vector<const char*> words;
        CommandLine::Action action;
    } cases[] = {
        {{}, CommandLine::play},
        // GLUT's own options, with their values, are left for GLUT.
        {{"-geometry", "400x400+10+10", "-display", ":3", "-iconic", "-sync"}, CommandLine::play},
        {{"-direct", "-indirect", "-gldebug"}, CommandLine::play},
        {{"--help"}, CommandLine::showHelp},
        {{"--version"}, CommandLine::showVersion},
        {{"--version", "--help"}, CommandLine::showHelp},
        {{"--help", "--version"}, CommandLine::showHelp},
        {{"-geometry", "--help"}, CommandLine::play}, // a value, however it looks
        {{"--help", "--bogus"}, CommandLine::usageError},
        {{"-h"}, CommandLine::usageError},
        {{"--geometry", "400x400"}, CommandLine::usageError},
        {{"levels.txt"}, CommandLine::usageError},
        {{"-geometry"}, CommandLine::usageError}, // its value is missing
        {{"-display"}, CommandLine::usageError},
        {{""}, CommandLine::usageError},
        {{"--replay", "a.kreplay"}, CommandLine::replay},
        {{"--verify", "a.kreplay", "--mute"}, CommandLine::verify},
        {{"--record", "run.kreplay", "--fps", "0"}, CommandLine::play},
        {{"--replay", "a.kreplay", "--verify", "b.kreplay"}, CommandLine::usageError},
        {{"--replay"}, CommandLine::usageError},
        {{"--record", ""}, CommandLine::usageError},
        {{"--verify", "a.kreplay", "--help"}, CommandLine::showHelp},
        {{"--fps", "-1"}, CommandLine::usageError},
        {{"--fps", "60x"}, CommandLine::usageError},
        {{"--fps", "1001"}, CommandLine::usageError},
        {{"--replay", "a.kreplay", "--speed", "0"}, CommandLine::replay},
        {{"--speed", "101"}, CommandLine::usageError},
        // A picture is of a replay, at a moment of its play or its end.
        {{"--replay", "a.kreplay", "--shot", "a.png"}, CommandLine::shot},
        {{"--at", "12.5", "--shot", "a.png", "--replay", "a.kreplay"}, CommandLine::shot},
        {{"--replay", "a.kreplay", "--at", "0", "--shot", "a.png", "-geometry", "640x480"},
         CommandLine::shot},
        {{"--shot", "a.png"}, CommandLine::usageError},
        {{"--verify", "a.kreplay", "--shot", "a.png"}, CommandLine::usageError},
        {{"--shot", "a.png", "--record", "b.kreplay"}, CommandLine::usageError},
        {{"--replay", "a.kreplay", "--at", "3"}, CommandLine::usageError},
        {{"--at", "3"}, CommandLine::usageError},
        {{"--replay", "a.kreplay", "--shot"}, CommandLine::usageError},
        {{"--shot", "a.png", "--help"}, CommandLine::showHelp},
    };
    for (const auto& c : cases) {
        std::string line;
        // Joins the words into one line for the failure message, since the rows have no names of
        // their own.
        for (const char* w : c.words)
            line += std::string(w) + " ";
        SCOPED_TRACE(line);
        EXPECT_EQ(parse(c.words).action, c.action);
    }
}

TEST(CommandLineTest, HelpAndVersionGoToStandardOutputWithStatusZero) {
    const Response help = respond(parse({"--help"}));
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(help.out.rfind("Usage: kestrion [OPTION]...", 0), 0u) << help.out;
    for (const char* mention : {"--help", "--version", "-geometry", "Esc", "F11", "F12",
                                "KESTRION_DATA_DIR", "--record FILE", "--shot FILE", "--at SECONDS",
                                "XDG_PICTURES_DIR", "--no-record", "--replay FILE", "--verify FILE",
                                "--fps N", "KESTRION_NO_RECORD", "window.toml", "ALSOFT_LOGLEVEL"})
        EXPECT_NE(help.out.find(mention), std::string::npos) << mention;

    const Response version = respond(parse({"--version"}));
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(version.out, "kestrion " + CommandLine::version() + "\n");
    // The line above builds its expectation from version() itself and would pass with "unknown"
    // too; this check rules that out.
    EXPECT_NE(CommandLine::version(), "unknown");
}

// One line naming the mistake and where help is, not the whole help.
TEST(CommandLineTest, AMistakeIsOneLineOnStandardErrorWithStatusTwo) {
    // The second row has two bad words after a good one: --mute is accepted and -frob, the first
    // wrong word, is the one reported.
    const struct {
        std::vector<const char*> words;
        const char* problem;
    } cases[] = {
        {{"--frob"}, "kestrion: unknown option '--frob'; try 'kestrion --help'\n"},
        {{"--mute", "-frob", "--frob"},
         "kestrion: unknown option '-frob'; try 'kestrion --help'\n"},
        {{"extra"}, "kestrion: unexpected argument 'extra'; try 'kestrion --help'\n"},
        {{"-geometry"}, "kestrion: option '-geometry' needs a value; try 'kestrion --help'\n"},
        {{"--verify"}, "kestrion: option '--verify' needs a value; try 'kestrion --help'\n"},
        {{"--fps", "fast"},
         "kestrion: option '--fps' takes a whole number from 0 to 1000, not "
         "'fast'; try 'kestrion --help'\n"},
        {{"--replay", "a.kreplay", "--at", "3"},
         "kestrion: option '--at' needs --shot FILE; try 'kestrion --help'\n"},
        {{"--shot", "a.png", "--at", "3"},
         "kestrion: option '--shot' needs --replay FILE; try 'kestrion --help'\n"},
        {{"--replay", "a.kreplay", "--shot", "a.png", "--at", "soon"},
         "kestrion: option '--at' takes seconds of play such as 12 or 7.25, not 'soon'; try "
         "'kestrion --help'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        const Response r = respond(parse(c.words));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // The whole text is compared, newline included, so a second line of output would fail
        // here.
        EXPECT_EQ(r.err, c.problem);
    }
}

TEST(CommandLineTest, OptionValuesAreKept) {
    const CommandLine defaults = parse({});
    EXPECT_TRUE(defaults.recording);
    EXPECT_FALSE(defaults.muted);
    EXPECT_EQ(defaults.recordFile, "");
    EXPECT_EQ(defaults.framesPerSecond, CommandLine::displayRate);
    EXPECT_EQ(defaults.replaySpeed, 1);

    // Each option that needs a value takes the next word as it stands: --record takes the first
    // "--fps", the second --fps is then read as the option with 1000, its highest accepted value,
    // and --verify takes "-x".
    const CommandLine given =
        parse({"--mute", "--no-record", "--record", "--fps", "--fps", "1000", "--verify", "-x"});
    EXPECT_TRUE(given.muted);
    EXPECT_FALSE(given.recording);
    EXPECT_EQ(given.recordFile, "--fps"); // a value, however it looks
    EXPECT_EQ(given.framesPerSecond, 1000);
    EXPECT_EQ(given.replayFile, "-x");
    EXPECT_EQ(given.action, CommandLine::verify);
}

// Seconds to the millisecond, in the two ways people write them; anything else is a mistake, not
// a moment rounded or cut.
TEST(CommandLineTest, ReadsTheMomentOfAShotToTheMillisecond) {
    const struct {
        const char* at;
        // Needs 64 bits: "9999999.999" gives 9999999 * 1000 + 999 = 9999999999, beyond a 32-bit
        // integer. One second past 9999999 is already refused.
        std::int64_t milliseconds; // -1: refused
    } cases[] = {
        {"12", 12000},  {"7.25", 7250},   {"0.001", 1},
        {"0", 0},       {"007.5", 7500},  {"9999999.999", 9999999999},
        {"1.2345", -1}, {"12.", -1},      {".5", -1},
        {"-1", -1},     {"1e3", -1},      {"12 ", -1},
        {"1,5", -1},    {"10000000", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        const CommandLine given = parse({"--replay", "a.kreplay", "--shot", "a.png", "--at", c.at});
        // For a refused text only the action is checked; the milliseconds are left unspecified.
        if (c.milliseconds < 0) {
            EXPECT_EQ(given.action, CommandLine::usageError);
        } else {
            EXPECT_EQ(given.action, CommandLine::shot);
            EXPECT_EQ(given.shotMilliseconds, c.milliseconds);
        }
    }
    // Without --at the field holds a marker for the end of the replay, and the command line is
    // still valid.
    EXPECT_EQ(parse({"--replay", "a.kreplay", "--shot", "a.png"}).shotMilliseconds,
              CommandLine::atTheEnd);
}

// A relative file is the one in the folder the command was run in, whatever folder the game
// enters after; absolute ones stay, and an unknown start folder changes nothing.
TEST(CommandLineTest, RelativeFilesAreAnchoredToTheStartFolder) {
    // The folder and a slash are put in front of the name as text, so "../shared" keeps its dots.
    // A name that was not given stays empty rather than turning into the folder itself, as the
    // last row shows.
    const struct {
        std::vector<const char*> words;
        const char* startFolder;
        const char* replayFile;
        const char* recordFile;
    } cases[] = {
        {{"--verify", "drift.kreplay"}, "/home/pat", "/home/pat/drift.kreplay", ""},
        {{"--replay", "../shared/a.kreplay"}, "/home/pat", "/home/pat/../shared/a.kreplay", ""},
        {{"--record", "runs/first.kreplay"}, "/tmp", "", "/tmp/runs/first.kreplay"},
        {{"--verify", "/srv/a.kreplay"}, "/home/pat", "/srv/a.kreplay", ""},
        {{"--record", "first.kreplay"}, "", "", "first.kreplay"},
        {{}, "/home/pat", "", ""},
    };
    for (const auto& c : cases) {
        // At most one of the two names is set in each row, so joining them gives the one under
        // test.
        SCOPED_TRACE(c.replayFile + std::string(c.recordFile));
        CommandLine commandLine = parse(c.words);
        commandLine.anchorFiles(c.startFolder);
        EXPECT_EQ(commandLine.replayFile, c.replayFile);
        EXPECT_EQ(commandLine.recordFile, c.recordFile);
    }
    // The picture's name is anchored like the others, while the absolute replay name beside it
    // does not prevent that.
    CommandLine shot = parse({"--replay", "/srv/a.kreplay", "--shot", "pictures/a.png"});
    shot.anchorFiles("/home/pat");
    EXPECT_EQ(shot.shotFile, "/home/pat/pictures/a.png");
}

// GLUT is handed its own options only; a value that looks like an option stays with its option.
TEST(CommandLineTest, LeavesGlutOnlyItsOwnOptions) {
    // In the third row --record takes "-iconic" and --fps takes "30", so six words shrink to two.
    // The last row shows that words which merely resemble the game's options stay in place.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> left;
    } cases[] = {
        {{"kestrion"}, {"kestrion"}},
        {{"kestrion", "--mute", "-geometry", "400x400+0+0", "--mute"},
         {"kestrion", "-geometry", "400x400+0+0"}},
        {{"kestrion", "--record", "-iconic", "--fps", "30", "-sync"}, {"kestrion", "-sync"}},
        {{"kestrion", "--muted", "-mute"}, {"kestrion", "--muted", "-mute"}},
    };
    for (const auto& c : cases) {
        // Writable copies are needed because argv holds char pointers and the table is const. The
        // strings must outlive argv and the vector must not grow once their addresses are taken.
        std::vector<std::string> storage = c.args;
        std::vector<char*> argv;
        for (std::string& s : storage)
            argv.push_back(&s[0]);
        // Arrays given to main end with a null pointer that argc does not count; the last check
        // expects it right after the words that remain.
        argv.push_back(nullptr);
        int argc = int(c.args.size());
        CommandLine::leaveGlutOptions(argc, argv.data());
        // Stops the test on a wrong count, since the loop below uses argc to index both lists.
        ASSERT_EQ(argc, int(c.left.size()));
        for (int i = 0; i < argc; ++i)
            EXPECT_EQ(argv[size_t(i)], c.left[size_t(i)]);
        EXPECT_EQ(argv[size_t(argc)], nullptr);
    }
}

TEST(CommandLineTest, PlayingWritesNothingAndReturnsNoStatus) {
    const Response r = respond(parse({"-geometry", "800x400"}));
    // A status of -1 means there is nothing to exit with, which keeps it distinct from 0 for help
    // and 2 for a mistake.
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.out + r.err, "");
}

} // namespace
