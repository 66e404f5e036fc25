// SettingsFile: the player's settings file, settings.toml in the player's configuration folder:
// read at start, written only when the player asks.
#pragma once

#include "settings/Settings.h"

#include <cstdio>
#include <string>

class SettingsFile {
public:
    static constexpr long maxBytes = 64 * 1024; // a longer file is not a settings file
    static constexpr int maxSkippedLines = 50;  // lines that are not TOML; more, and the file is
                                                // not a settings file

    // $XDG_CONFIG_HOME/kestrion/settings.toml, or ~/.config/kestrion/settings.toml when the
    // variable is unset, empty or not an absolute path; empty when neither it nor HOME says where.
    static std::string path(const char* configHome, const char* home);
    // The path from the environment.
    static std::string path();

    // The settings of the file at path, over the defaults. No file gives the defaults and says
    // nothing. A file that cannot be read costs one line on err and gives the defaults. Each line
    // that is not TOML (a bare word, an unclosed quote, a key given twice) and each bad entry (an
    // unknown action, key or setting, a value of the wrong kind) costs one line on err naming its
    // line, and leaves what it would have set at its default, while the rest of the file acts;
    // a file with more than maxSkippedLines lines that are not TOML is given up whole. What err
    // is told is also in the settings' mistakes.
    static Settings read(const std::string& path, std::FILE* err);
    // The same for text already read; name is the file's name in the messages.
    static Settings parse(const std::string& text, const std::string& name, std::FILE* err);

    // The settings as a settings file, every setting present and explained in comments; reading
    // it gives the same settings.
    static std::string text(const Settings& settings);

    // The keys' part of --help: every action with its default keys, and where the settings are.
    static std::string keysHelp();

    // --write-settings: writes the defaults to path, whole or not at all (a new file, then a
    // link to the name), and never over a file that is there. Returns the exit status: 0 after
    // naming the file written on out, 1 after one line on err.
    static int writeDefaults(const std::string& path, std::FILE* out, std::FILE* err);
};
