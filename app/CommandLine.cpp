// CommandLine: the program's own options, read before GLUT sees the command line.
#include "app/CommandLine.h"

#include <cstring>

#ifndef KESTRION_VERSION
#define KESTRION_VERSION "unknown"
#endif

namespace {

// The game's own options: a new one is a line here and, if it sets something, a field.
const struct {
    const char* name;
    const char* help;
    CommandLine::Action action;
} ownOptions[] = {
    {"--help", "print this help and exit", CommandLine::showHelp},
    {"--version", "print the version and exit", CommandLine::showVersion},
    {"--mute", "play without sound", CommandLine::play},
};

// GLUT's own options on X11, passed on to glutInit untouched.
const struct {
    const char* name;
    bool takesValue;
} glutOptions[] = {
    {"-display", true}, {"-geometry", true}, {"-direct", false}, {"-indirect", false},
    {"-iconic", false}, {"-gldebug", false}, {"-sync", false},
};

} // namespace

CommandLine::CommandLine(int argc, const char* const* argv)
    : action(play), program(argc > 0 && argv[0] != nullptr ? argv[0] : "kestrion") {
    const size_t slash = program.rfind('/');
    if (slash != std::string::npos)
        program.erase(0, slash + 1);
    for (int i = 1; i < argc && action != usageError; ++i) {
        const char* arg = argv[i];
        bool known = false;
        for (const auto& option : ownOptions)
            if (std::strcmp(arg, option.name) == 0) {
                known = true;
                // Help wins over version wherever the two stand.
                if (action == play || option.action == showHelp)
                    action = option.action;
            }
        for (const auto& option : glutOptions)
            if (std::strcmp(arg, option.name) == 0) {
                known = true;
                if (option.takesValue && ++i >= argc) {
                    action = usageError;
                    problem = std::string("option '") + arg + "' needs a value";
                }
            }
        if (!known) {
            action = usageError;
            problem = arg[0] == '-' ? std::string("unknown option '") + arg + "'"
                                    : std::string("unexpected argument '") + arg + "'";
        }
    }
}

std::string CommandLine::usage() const {
    std::string text = "Usage: " + program + " [OPTION]... [GLUT OPTION]...\n";
    text += "A real-time 3-D space shooter: fly through a small solar system and shoot down the\n"
            "six enemy ships that chase you.\n\nOptions:\n";
    for (const auto& option : ownOptions) {
        std::string name = option.name;
        name.resize(12, ' ');
        text += "  " + name + option.help + "\n";
    }
    text += "\nGLUT options: -display DISPLAY, -geometry WxH+X+Y, -iconic, -direct, -indirect,\n"
            "-gldebug, -sync.\n"
            "\nKeys: q / a thrust forwards / backwards, w reverse the direction of flight,\n"
            "space fire, arrow keys thrust up, down, left and right, s continue after a death,\n"
            "F11 full screen on and off, Esc quit.\n"
            "\nEnvironment: KESTRION_DATA_DIR names a folder holding the game's data files;\n"
            "KESTRION_MUTE set to anything but 0 plays without sound.\n";
    return text;
}

std::string CommandLine::version() {
    return KESTRION_VERSION;
}

int CommandLine::respond(std::FILE* out, std::FILE* err) const {
    switch (action) {
    case showHelp:
        std::fputs(usage().c_str(), out);
        return 0;
    case showVersion:
        std::fprintf(out, "kestrion %s\n", version().c_str());
        return 0;
    case usageError:
        std::fprintf(err, "%s: %s\n%s", program.c_str(), problem.c_str(), usage().c_str());
        return 2;
    case play:
        break;
    }
    return -1;
}
