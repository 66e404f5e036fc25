// ConnectionStream: one client connection as httplib reads and writes it, held to deadlines of
// its own: a request (its line, headers and body) must arrive whole within one time, its head
// and its body within byte budgets, and an answer may wait for the client only so long in all.
// httplib's own stream knows only a timeout for each read, which a byte now and then defeats.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>

class ConnectionStream : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    class Limits {
    public:
        std::chrono::milliseconds request; // a request's time to arrive whole
        std::chrono::milliseconds answer;  // an answer's time waiting for the client to take it
        size_t headBytes;                  // request line and headers
        size_t bodyBytes;                  // a body as it comes, chunk framing included
    };

    ConnectionStream(int socket, const Limits& limits);

    // Waits at most idle for the next request to begin, while stopping is false; false when the
    // client closed, went quiet or the server stops.
    bool awaitRequest(std::chrono::milliseconds idle, const std::atomic<bool>& stopping);
    // A request begins: its deadline starts, its head has its byte budget.
    void beginRequest();
    // Its head has been read: what follows is its body.
    void beginBody();

    bool timedOut() const { return late; }            // this request's deadline passed
    bool headTooLarge() const { return headOverrun; } // its head outgrew the budget
    bool bodyTooLarge() const { return bodyOverrun; } // its body outgrew the budget
    bool anythingRead() const { return readThisRequest > 0; }

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return fd; }

private:
    static constexpr size_t bufferSize = 4096; // bytes taken from the socket at once

    int fd;
    Limits limits;
    Clock::time_point deadline; // of the request being read
    Clock::duration answerLeft; // of the answer's time waiting for the client
    bool inBody;
    size_t headLeft;        // bytes
    size_t bodyLeft;        // bytes
    size_t readThisRequest; // bytes
    bool late;
    bool headOverrun;
    bool bodyOverrun;
    char buffer[bufferSize];
    size_t bufferStart;
    size_t bufferEnd;

    // Waits for the socket to be readable until the request's deadline.
    bool waitReadable() const;
};
