// HostileBodies: the requests a client that does not play fair sends the score server.
#include "server/support/HostileBodies.h"

#include <cstdio>
#include <memory>

namespace {

// Builds a table of HTTP requests, each a head, a function that makes the body piece by piece, and
// the status expected in return. A piece is made only when it is asked for, so a body of a
// gigabyte never lies in memory whole. The count of pieces lives in the function, which is why a
// list is good for one sending.
const size_t megabyte = 1024 * 1024; // bytes

// The size is in hexadecimal: a piece of 1048576 bytes starts with "100000".
std::string chunk(const std::string& data) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + data + "\r\n";
}

// A body of whole megabytes, chunked or plain, that ends after count of them.
std::function<std::string()> endless(size_t count, bool chunked) {
    // The count is shared because the lambda's own copies are constant; copies of the returned
    // function therefore go on from the same count.
    auto sent = std::make_shared<size_t>(0);
    return [=]() -> std::string {
        const std::string piece(megabyte, '\x40');
        // Counted before it is compared: with a count of 3, calls 1 to 3 give a piece and the
        // fourth does not.
        if (++*sent > count)
            return chunked ? "0\r\n\r\n" : "";
        return chunked ? chunk(piece) : piece;
    };
}

} // namespace

std::vector<HostileBodies::Request> HostileBodies::all() {
    const std::string post = "POST /v1/games?name=flood HTTP/1.1\r\nHost: x\r\n";
    // The large declared lengths match their bodies: 3145728 is 3 pieces of 1048576. The bodies
    // named gzip are plain repeated bytes, so only the header speaks of a coding.
    return {
        {"512 MiB chunked", post + "Transfer-Encoding: chunked\r\n\r\n", endless(512, true), 413},
        {"256 MiB without a length", post + "\r\n", endless(256, false), 413},
        {"3 MiB declared", post + "Content-Length: 3145728\r\n\r\n", endless(3, false), 413},
        {"gzip", post + "Content-Encoding: gzip\r\nContent-Length: 1048576\r\n\r\n",
         endless(1, false), 415},
        {"gzip, chunked", post + "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n",
         endless(1024, true), 415},
        {"a coding it does not know", post + "Transfer-Encoding: gzip, chunked\r\n\r\n",
         endless(1024, true), 501},
        {"two framings", post + "Content-Length: 10\r\nTransfer-Encoding: chunked\r\n\r\n",
         endless(1024, true), 400},
        {"a length that is no number", post + "Content-Length: 1e9\r\n\r\n", endless(1, false),
         400},
        {"a body sent elsewhere", "PUT /v1/scores HTTP/1.1\r\nHost: x\r\n\r\n",
         endless(1024, false), 405},
        {"a head without end",
         "GET /v1/scores HTTP/1.1\r\nX-Long: ", [] { return std::string(megabyte, '\x40'); }, 431},
    };
}
