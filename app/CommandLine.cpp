// CommandLine: the program's own options, read before GLUT sees the command line.
#include "app/CommandLine.h"

#include "core/OptionParser.h"
#include "settings/SettingsFile.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Ties a row of ownOptions to its case in the constructor. Both sides use the names, so the order
// here is free.
enum class Option {
    help,
    version,
    mute,
    record,
    noRecord,
    replay,
    shot,
    at,
    verify,
    fps,
    speed,
    scores,
    submit,
    name,
    server,
    writeSettings
};

// OptionParser carries plain int ids; the constructor casts them back to Option.
constexpr int id(Option option) {
    return static_cast<int>(option);
}

// The game's own options: a new one is a line here and a case in the constructor.
const std::vector<OptionParser::Option> ownOptions = {
    {"--help", nullptr, "print this help and exit", id(Option::help)},
    {"--version", nullptr, "print the version and exit", id(Option::version)},
    {"--mute", nullptr, "play without sound", id(Option::mute)},
    {"--fps", "N", "draw at most N frames a second (0: no cap; default: the display's rate)",
     id(Option::fps)},
    {"--record", "FILE", "record the game into FILE instead of the replay folder",
     id(Option::record)},
    {"--no-record", nullptr, "record nothing", id(Option::noRecord)},
    {"--replay", "FILE", "watch the game recorded in FILE", id(Option::replay)},
    {"--shot", "FILE",
     "with --replay: save the replay's picture at --at as a PNG in FILE, and exit",
     id(Option::shot)},
    {"--at", "SECONDS", "the moment of play of --shot (default: the replay's end)", id(Option::at)},
    {"--verify", "FILE", "check the game recorded in FILE without showing it", id(Option::verify)},
    {"--speed", "N", "watch a replay N times as fast (0: as fast as it goes; default 1)",
     id(Option::speed)},
    {"--scores", nullptr, "print the high-score table and exit", id(Option::scores)},
    {"--submit", "FILE", "send the game in FILE to the score server of --server under --name",
     id(Option::submit)},
    {"--name", "NAME", "the name a submitted game is ranked under", id(Option::name)},
    {"--server", "URL",
     "the score server to submit to (http://HOST:PORT); by default the settings' [scores] server",
     id(Option::server)},
    {"--write-settings", nullptr, "write the settings file with the defaults and exit",
     id(Option::writeSettings)},
};

// GLUT's own options on X11, passed on to glutInit untouched.
const struct {
    // The constructor's glut lambda matches this exactly, and takesValue makes it step over the
    // next argument as well.
    const char* name;
    bool takesValue;
} glutOptions[] = {
    {"-display", true}, {"-geometry", true}, {"-direct", false}, {"-indirect", false},
    {"-iconic", false}, {"-gldebug", false}, {"-sync", false},
};

// Seconds as "12" or "12.5", to the millisecond: up to seven digits, then up to three after a
// point.
bool readSeconds(const char* text, std::int64_t* milliseconds) {
    // The largest time taken, 9999999.999, is 9999999999 milliseconds, more than 32 bits hold,
    // hence the 64-bit result.
    const int mostWhole = 7, mostFraction = 3;
    std::int64_t whole = 0, fraction = 0;
    int wholeDigits = 0, fractionDigits = 0;
    const char* c = text;
    for (; *c >= '0' && *c <= '9'; ++c, ++wholeDigits)
        whole = whole * 10 + (*c - '0');
    // The point is optional, and the digits after it are counted apart from their value, since
    // "7.05" and "7.5" differ only in how many there are.
    if (*c == '.')
        for (++c; *c >= '0' && *c <= '9'; ++c, ++fractionDigits)
            fraction = fraction * 10 + (*c - '0');
    // Refuses trailing text, ".5" (no whole digits) and "12." (nothing after the point). c[-1] is
    // read only once wholeDigits is known not to be 0, so it never looks before the start of text.
    // On a refusal *milliseconds keeps its old value.
    if (*c != '\0' || wholeDigits == 0 || wholeDigits > mostWhole || (c[-1] == '.') ||
        fractionDigits > mostFraction)
        return false;
    // Pads the fraction to thousandths: "7.25" gives 25 with two digits, one step makes it 250,
    // and the result is 7 * 1000 + 250 = 7250.
    for (int i = fractionDigits; i < mostFraction; ++i)
        fraction *= 10;
    *milliseconds = whole * 1000 + fraction;
    return true;
}

} // namespace

// Starts from the values that stand for options not given, lets OptionParser::read hand each
// option to take or glut, and then checks the combinations that can only be judged once all
// options are known. Problems end in action and problem rather than in an exception from here, so
// the caller learns of them through respond.
CommandLine::CommandLine(int argc, const char* const* argv)
    : action(play), program(OptionParser::programName(argc, argv, "kestrion")),
      shotMilliseconds(atTheEnd), recording(true), muted(false), framesPerSecond(displayRate),
      replaySpeed(1) {
    // Each call replaces the message before it, so the later checks take care not to run over an
    // earlier error.
    auto fail = [this](const std::string& why) {
        action = usageError;
        problem = why;
    };
    // The lower bound is 0, so a player cannot type the -1 that displayRate uses for a missing
    // --fps.
    auto readCount = [&fail](const char* name, const char* value, int largest, int* count) {
        std::string why;
        if (!OptionParser::whole(name, value, 0, largest, count, &why))
            fail(why);
    };
    // Watching and checking exclude each other and playing; help and version win over all.
    auto choose = [this, &fail](Action chosen, const char* name) {
        // An earlier --help or --version stays in force, and a conflict after it is not reported.
        if (action == showHelp || action == showVersion)
            return;
        // Giving the same option twice is no conflict: --replay A --replay B watches B, while
        // --replay A --verify B is a usage error.
        if (action != play && action != chosen)
            fail(std::string("option '") + name +
                 "' cannot go with --replay, --verify, --scores, --submit or --write-settings");
        else
            action = chosen;
    };
    // The lambdas capture this constructor's locals by reference, so they are good only while it
    // runs.
    const OptionParser::Take take = [&](const OptionParser::Option& own, const char* value) {
        const char* arg = own.name;
        switch (static_cast<Option>(own.id)) {
        case Option::help:
            action = showHelp;
            break;
        case Option::version:
            // Help wins over version in either order: --help overwrites action, and --version
            // leaves showHelp alone.
            if (action != showHelp)
                action = showVersion;
            break;
        case Option::mute:
            muted = true;
            break;
        case Option::fps:
            readCount(arg, value, maxFramesPerSecond, &framesPerSecond);
            break;
        case Option::speed:
            readCount(arg, value, maxReplaySpeed, &replaySpeed);
            break;
        case Option::record:
            recordFile = value;
            break;
        case Option::noRecord:
            recording = false;
            break;
        case Option::replay:
            replayFile = value;
            choose(Action::replay, arg);
            break;
        case Option::shot:
            shotFile = value;
            break;
        case Option::at:
            if (!readSeconds(value, &shotMilliseconds))
                fail(std::string("option '") + arg +
                     "' takes seconds of play such as 12 or 7.25, not '" + value + "'");
            break;
        case Option::verify:
            // replayFile is shared by --replay, --verify and --submit. That works because choose
            // lets just one of the three stand.
            replayFile = value;
            choose(Action::verify, arg);
            break;
        case Option::scores:
            choose(Action::showScores, arg);
            break;
        case Option::submit:
            replayFile = value;
            choose(Action::submit, arg);
            break;
        case Option::name:
            submitName = value;
            break;
        case Option::server:
            submitServer = value;
            break;
        case Option::writeSettings:
            choose(Action::writeSettings, arg);
            break;
        }
        // False once an option has failed, which tells the parser that this option was refused.
        return action != usageError;
    };
    // GLUT's own options are known, and their values taken, for glutInit to read.
    const OptionParser::Other glut = [&](int count, const char* const* args, int* i, bool* known) {
        for (const auto& option : glutOptions)
            if (std::strcmp(args[*i], option.name) == 0) {
                *known = true;
                // The index moves on only for an option that takes a value. With "kestrion
                // -display", count is 2 and i goes from 1 to 2, so the value is missing.
                if (option.takesValue && ++*i >= count) {
                    fail(std::string("option '") + option.name + "' needs a value");
                    return false;
                }
            }
        return true;
    };
    std::string why;
    // An empty why leaves the message that take or glut has already stored through fail.
    if (!OptionParser::read(argc, argv, ownOptions, take, glut, &why) && !why.empty())
        fail(why);
    // Checked after the whole line is read, since --name may follow --submit.
    if (action == submit && submitName.empty())
        fail("option '--submit' needs --name NAME");
    // A picture is of a replay, at a moment of its play.
    const bool chosen = action != usageError && action != showHelp && action != showVersion;
    // The order matters: action must still be replay when --shot is tested, and only the last
    // branch turns it into shot. "--replay A --at 7.25 --shot B" ends as shot at 7250; without
    // --at it stays atTheEnd, a negative value that readSeconds cannot produce.
    if (chosen && !shotFile.empty() && action != replay)
        fail("option '--shot' needs --replay FILE");
    else if (chosen && shotMilliseconds != atTheEnd && shotFile.empty())
        fail("option '--at' needs --shot FILE");
    else if (chosen && !shotFile.empty())
        action = shot;
}

// Empty names are skipped, because joining them to the folder would make an option that was not
// given look given. With startFolder "/games", "a.json" becomes "/games/a.json", and an absolute
// path stays as it is.
void CommandLine::anchorFiles(const std::string& startFolder) {
    if (startFolder.empty())
        return;
    for (std::string* file : {&replayFile, &recordFile, &shotFile})
        if (!file->empty() && fs::path(*file).is_relative())
            *file = (fs::path(startFolder) / *file).string();
}

// Uses the same table as the constructor, so a new option is removed here without further work.
// The constructor has copied the values into strings, so changing argv afterwards does not touch
// them.
void CommandLine::leaveGlutOptions(int& argc, char** argv) {
    OptionParser::remove(argc, argv, ownOptions);
}

// The option and key lists are built from their tables, but the surrounding text is fixed: its
// limits, folders and scores have to be kept in step with the code by hand.
std::string CommandLine::usage() const {
    std::string text = "Usage: " + program + " [OPTION]... [GLUT OPTION]...\n";
    text += "A real-time 3-D space shooter: fly through a small solar system and shoot down the\n"
            "six enemy ships that chase you.\n\nOptions:\n";
    text += OptionParser::help(ownOptions, 17);
    text += "\nGLUT options: -display DISPLAY, -geometry WxH+X+Y, -iconic, -direct, -indirect,\n"
            "-gldebug, -sync.\n";
    text += "\n" + SettingsFile::keysHelp();
    text += "\nThe display shows the score, the enemy ships left, the lives and the time of play.\n"
            "Each enemy ship your photons destroy scores 100; when the last one is gone, each\n"
            "life left scores 50 more (ties go to the shorter time). The best ten games are kept\n"
            "in $XDG_STATE_HOME/kestrion/scores.json with their replays; --scores lists them.\n"
            "\nEach game is recorded into $XDG_STATE_HOME/kestrion/replays (by default\n"
            "~/.local/state/kestrion/replays), which keeps the newest 20.\n"
            "--replay FILE --at SECONDS --shot OUT.png saves the replay's picture at that moment\n"
            "of play, at the window's size (400x400, or -geometry WxH), the same every time.\n"
            "F12 (the picture action) saves the window's picture into\n"
            "$XDG_PICTURES_DIR/Kestrion (by default ~/Pictures/Kestrion), named by the time.\n"
            "The window's size, place and full screen are kept for the next start in\n"
            "$XDG_STATE_HOME/kestrion/window.toml; -geometry sets a run's own window.\n"
            "\nEnvironment: KESTRION_DATA_DIR names a folder holding the game's data files;\n"
            "KESTRION_MUTE set to anything but 0 plays without sound; KESTRION_NO_RECORD set\n"
            "to anything but 0 records nothing. ALSOFT_LOGLEVEL above 0 shows OpenAL's log.\n";
    return text;
}

std::string CommandLine::version() {
    return KESTRION_VERSION;
}

// Returns -1 for verify, showScores, submit and writeSettings as well as for play, so the caller
// still has to look at action.
int CommandLine::respond(std::FILE* out, std::FILE* err) const {
    switch (action) {
    case showHelp:
        std::fputs(usage().c_str(), out);
        return 0;
    case showVersion:
        std::fprintf(out, "kestrion %s\n", version().c_str());
        return 0;
    case usageError:
        return OptionParser::usageError(program, problem, err);
    // The cases are spelled out instead of using default, so a compiler that checks enum switches
    // can point here when an Action is added.
    case play:
    case replay:
    case shot:
    case verify:
    case showScores:
    case submit:
    case writeSettings:
        break;
    }
    return -1;
}
