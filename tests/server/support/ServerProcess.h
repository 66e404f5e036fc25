// ServerProcess: a real kestrion-scores started by a test on a free port of 127.0.0.1, with its
// standard error kept in a file, stopped with SIGKILL if the test has not stopped it.
#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <string>
#include <vector>

class ServerProcess {
public:
    // Starts the server with --listen 127.0.0.1:0 and the given options, and waits for the line
    // that says where it listens; running() is false (and errors() says why) when it did not.
    explicit ServerProcess(const std::vector<std::string>& options);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool running() const { return port > 0; }
    std::string url() const;
    httplib::Client client() const;

    void signal(int number);
    // Waits for the server to end: its wait status.
    int wait();
    // Whether a replay is being verified now: the server has a child process.
    bool verifying() const;
    // What it wrote to standard error so far.
    std::string errors() const;
    // The same, once it holds at least lines lines, or after ten seconds: a request's log line is
    // written just after its answer is sent.
    std::string errorLines(size_t lines) const;

    // Its peak resident memory so far (VmHWM), bytes; -1 when it cannot be read.
    long peakResident() const;

    pid_t pid;
    int port; // 0 until it listens

private:
    std::string errorFile;
    bool reaped;
};
