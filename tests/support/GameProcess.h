// GameProcess: a program started as a child process in a given working directory, its standard
// error in a file.
#pragma once

#include "support/ScreenShot.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

class GameProcess {
public:
    // environment holds variables to set in the child (an empty value unsets one). The game's
    // replays go into a state folder beside the error file, and its settings are read from a
    // config folder there, unless environment says otherwise: a test never records into the real
    // home nor plays by the real home's settings, however it is run.
    GameProcess(const std::string& binary, const std::string& folder, const std::string& errorFile_,
                const std::vector<std::string>& arguments = {},
                const std::vector<std::pair<std::string, std::string>>& environment = {})
        : errorFile(errorFile_) {
        std::vector<std::string> words = {"kestrion"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        const size_t slash = errorFile.rfind('/');
        const std::string beside =
            slash == std::string::npos ? std::string(".") : errorFile.substr(0, slash);
        const std::string stateHome = beside + "/state";
        const std::string configHome = beside + "/config";
        pid = fork();
        if (pid == 0) {
            setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
            setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
            for (const auto& variable : environment)
                if (variable.second.empty())
                    unsetenv(variable.first.c_str());
                else
                    setenv(variable.first.c_str(), variable.second.c_str(), 1);
            if (chdir(folder.c_str()) != 0)
                _exit(127);
            if (std::freopen(errorFile.c_str(), "w", stderr) == nullptr)
                _exit(127);
            std::vector<char*> argv;
            for (std::string& word : words)
                argv.push_back(&word[0]);
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
    }
    ~GameProcess() {
        if (pid > 0 && !exited) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    // Waits up to the given time for the process to end on its own; true if it did.
    bool waitForExit(int milliseconds) {
        for (int waited = 0; waited <= milliseconds; waited += 50) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                return true;
            }
            pause(50);
        }
        return false;
    }

    std::string errors() const { return readFile(errorFile); }

    pid_t pid = -1;
    int status = 0;
    bool exited = false;
    std::string errorFile;
};

// A program's exit status (-1 if it did not exit) and what it wrote.
struct ProgramRun {
    int status = -1;
    std::string out, err;
};

// The game run to its end (killed after 60 s) in the given folder with the given arguments, its
// output kept in scratch: with no X display at all unless a state folder is given, with the
// display and that state folder if one is.
inline ProgramRun runToEnd(const std::string& arguments, const std::string& scratch,
                           const std::string& stateHome = "",
                           const std::string& folder = KESTRION_DATA_DIR) {
    const std::string out = scratch + "/out.txt", err = scratch + "/err.txt";
    const std::string env =
        stateHome.empty() ? "env -u DISPLAY " : "env XDG_STATE_HOME=" + stateHome + " ";
    const int raw =
        std::system(("cd '" + folder + "' && " + env + "timeout 60 " +
                     std::string(KESTRION_BINARY) + " " + arguments + " >" + out + " 2>" + err)
                        .c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(out), readFile(err)};
}
