// HostileBodies: the requests a client that does not play fair sends the score server, each with
// the answer it must get: bodies without end in every framing, compressed ones, framings that
// contradict each other, and a head without end. The limits tests and the server benchmark send
// the same ones.
#pragma once

#include <functional>
#include <string>
#include <vector>

class HostileBodies {
public:
    struct Request {
        const char* name;
        std::string head;                  // the request line and headers, as sent first
        std::function<std::string()> body; // the next piece of the body; empty: its end
        int status;                        // the answer it must get
    };

    // Each with a body of its own, fresh for one sending.
    static std::vector<Request> all();
};
