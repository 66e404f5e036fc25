// RawClient: a client connection written byte by byte, for what no well-behaved HTTP client
// sends: bodies without end, heads sent slowly, connections held open, a chosen source address.
#pragma once

#include <functional>
#include <string>

class RawClient {
public:
    // Connects to 127.0.0.1:port from source (an address of the loopback network, 127.0.0.2 for
    // a second client); connected() is false when it could not.
    RawClient(int port, const std::string& source = "127.0.0.1");
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return fd >= 0; }
    // Sends bytes; false when the server no longer takes them.
    bool send(const std::string& bytes);
    // Sends head, then the pieces next() gives (empty: the end) until the server answers or stops
    // taking them; the answer, as readAnswer gives it.
    std::string sendBody(const std::string& head, const std::function<std::string()>& next);
    // Whether an answer has begun to arrive.
    bool answered() const;
    // What the server sends until it closes the connection or is quiet for a while.
    std::string readAnswer();

    // The status of an answer's first line; 0 for none.
    static int status(const std::string& answer);

private:
    int fd;
};
