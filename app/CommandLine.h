// CommandLine: the program's own options, read before GLUT sees the command line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class CommandLine {
public:
    enum Action {
        play,
        replay,
        shot,
        verify,
        showScores,
        submit,
        writeSettings,
        showHelp,
        showVersion,
        usageError
    };

    // Frames a second when --fps is not given: the display's refresh rate.
    static constexpr int displayRate = -1;
    static constexpr int maxFramesPerSecond = 1000; // the largest --fps taken
    static constexpr int maxReplaySpeed = 100;      // the largest --speed taken

    Action action;            // what main does next
    std::string program;      // the name the program was started by, for the messages
    std::string problem;      // what was wrong with the command line, when action is usageError
    std::string replayFile;   // the replay file to watch (--replay), check (--verify) or submit
    std::string submitName;   // --name NAME, for --submit
    std::string submitServer; // --server URL, for --submit
    std::string recordFile;   // --record FILE; empty: the player's replay folder
    std::string shotFile;     // --shot FILE: the picture of the replay to write
    // --at SECONDS, for --shot: the moment of play, milliseconds; atTheEnd when not given.
    std::int64_t shotMilliseconds;
    static constexpr std::int64_t atTheEnd = -1;
    bool recording;      // false with --no-record
    bool muted;          // --mute (the KESTRION_MUTE variable is read by MuteOption)
    int framesPerSecond; // --fps N, 0 for no cap; displayRate when not given
    int replaySpeed;     // --speed N: times the recorded pace of a replay, 0 as fast as it goes

    CommandLine(int argc, const char* const* argv);

    // Prints what the action asks for (help and version on out, a usage error on err) and
    // returns the exit status; -1 when the game should start.
    int respond(std::FILE* out, std::FILE* err) const;

    // Makes a relative file of --replay, --verify, --submit, --record and --shot absolute against
    // startFolder, the folder the program was started in, so that it names the file the player
    // meant after the game has entered its data folder. An empty startFolder (not known) leaves
    // them as they are.
    void anchorFiles(const std::string& startFolder);

    // Removes the program's own options and their values from the arguments, leaving GLUT's.
    static void leaveGlutOptions(int& argc, char** argv);

    std::string usage() const;
    static std::string version();
};
