// PrivateDisplay: an X server of the test's own (Xvfb on the first free display), which this
// process and every program it starts draw on while it lives.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

class PrivateDisplay {
public:
    // Tests that share one screen see each other's windows: a window made full screen or larger
    // by one covers another's screenshot, and stands at the corner where freeglut asks the server
    // for the window's frame. Each gets a screen of its own instead.
    PrivateDisplay() {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return;
        const std::string writeEnd = std::to_string(pipeEnds[1]);
        pid = fork();
        if (pid == 0) {
            close(pipeEnds[0]);
            // A test process that dies without its destructors takes the server with it, and the
            // server holds none of the test's output open, which the test runner reads to its end.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int nowhere = open("/dev/null", O_RDWR);
            if (nowhere >= 0) {
                dup2(nowhere, STDIN_FILENO);
                dup2(nowhere, STDOUT_FILENO);
                dup2(nowhere, STDERR_FILENO);
            }
            execlp("Xvfb", "Xvfb", "-displayfd", writeEnd.c_str(), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        // Xvfb writes the display's number once it accepts connections; a closed pipe with no
        // number means it did not start.
        std::string number;
        char c;
        for (ssize_t n; (n = read(pipeEnds[0], &c, 1)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 || c == '\n')
                break;
            number += c;
        }
        close(pipeEnds[0]);
        if (pid > 0 && !number.empty()) {
            name = ":" + number;
            const char* before = std::getenv("DISPLAY");
            if (before != nullptr)
                outer = before;
            setenv("DISPLAY", name.c_str(), 1);
        }
    }
    ~PrivateDisplay() {
        if (!name.empty()) {
            if (outer.empty())
                unsetenv("DISPLAY");
            else
                setenv("DISPLAY", outer.c_str(), 1);
        }
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // The display's name (":N"), empty if the server did not start.
    const std::string& display() const { return name; }

private:
    pid_t pid = -1;
    std::string name;
    std::string outer; // DISPLAY as it was before
};
