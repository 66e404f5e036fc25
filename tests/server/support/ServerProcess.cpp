// ServerProcess: a real kestrion-scores started by a test on a free port of 127.0.0.1, with its
// standard error kept in a file, stopped with SIGKILL if the test has not stopped it.
#include "server/support/ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

// Starts the score server as a child, learns its port from the first line it prints, and lets a
// test talk to it, signal it and watch it from outside. If the start fails, pid or port keeps a
// value that stands for none. Once wait() has collected the child, its number may pass to another
// process, so reaped is checked before a signal is sent or a wait begun. Memory and child
// processes are read from /proc, and messages from the error file, without the server's help.
extern char** environ;

ServerProcess::ServerProcess(const std::vector<std::string>& options)
    : pid(-1), port(0), reaped(false) {
    const char* state = std::getenv("XDG_STATE_HOME");
    const std::string folder = std::string(state != nullptr ? state : "/tmp") + "/server-tests";
    std::filesystem::create_directories(folder);
    static int started = 0;
    // The counter gives each server of this process its own file, and the process id keeps
    // processes apart.
    errorFile = folder + "/stderr-" + std::to_string(getpid()) + "-" + std::to_string(++started);
    std::vector<std::string> arguments = {KESTRION_SCORES_BINARY, "--listen", "127.0.0.1:0"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of arguments, so that vector must not change before the
    // spawn. The list has to end with a null pointer.
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    int out[2];
    // Close-on-exec leaves the child only the copy that dup2 makes as its standard output.
    if (pipe2(out, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this end still open here, the read below would never see the end of a server that died
    // without a line.
    close(out[1]);
    if (spawned != 0) {
        pid = -1;
        close(out[0]);
        return;
    }
    // The first line says where it listens; a server that fails ends without it.
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(out[0]);
    std::smatch match;
    // Without a match the port stays 0.
    if (std::regex_search(line, match, std::regex(R"(http://127\.0\.0\.1:(\d+))")))
        port = std::stoi(match[1]);
}

ServerProcess::~ServerProcess() {
    if (pid > 0 && !reaped) {
        kill(pid, SIGKILL);
        // Collects the killed child, which would otherwise remain as a zombie until the test
        // process ends.
        wait();
    }
}

std::string ServerProcess::url() const {
    return "http://127.0.0.1:" + std::to_string(port);
}

httplib::Client ServerProcess::client() const {
    httplib::Client client(url());
    client.set_read_timeout(120);
    // The body goes out beside the headers, not after the server's delayed acknowledgement.
    client.set_tcp_nodelay(true);
    return client;
}

void ServerProcess::signal(int number) {
    if (pid > 0 && !reaped)
        kill(pid, number);
}

int ServerProcess::wait() {
    int status = 0;
    if (pid <= 0 || reaped)
        return -1;
    // A signal may interrupt the wait, which is then begun again. The status returned is the raw
    // one, to be taken apart with WIFEXITED and its kin.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    reaped = true;
    return status;
}

bool ServerProcess::verifying() const {
    namespace fs = std::filesystem;
    std::error_code error;
    // Linux lists a child under the thread that started it, so each thread is looked at. With the
    // error code, a process that is gone gives an empty loop, not an exception.
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream children(task.path() / "children");
        std::string any;
        if (children >> any)
            return true;
    }
    return false;
}

std::string ServerProcess::errors() const {
    std::ifstream in(errorFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ServerProcess::errorLines(size_t lines) const {
    std::string text;
    // At most 1000 tries 10 ms apart, about ten seconds. After that the text comes back with fewer
    // lines, so the caller has to check it.
    for (int tries = 0; tries < 1000; ++tries) {
        text = errors();
        if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines)
            break;
        usleep(10000);
    }
    return text;
}

long ServerProcess::peakResident() const {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::stol(line.substr(6)) * 1024;
    return -1;
}
