// kestrion --submit against a hostile server, a real socket served from a thread of the test:
// an answer that trickles, one without end, a compressed one, and text with terminal escapes.
#include "server/ScoreClient.h"
#include "server/support/ReplayFiles.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

// A server of one connection on a free port of 127.0.0.1: it reads the request's head, keeps
// what it said, and answers as told until the client goes.
class HostileServer {
public:
    // Port 0 in the zeroed address lets the kernel pick a free port, which getsockname then reads
    // back. The socket listens before the constructor returns, so a client may connect at once
    // even if the thread has not reached accept. If a step fails, port stays 0 and no thread
    // starts, which the test checks before it submits.
    explicit HostileServer(std::function<void(int)> answer) : port(0), listening(-1) {
        listening = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listening, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listening, 1) != 0 ||
            getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port = ntohs(address.sin_port);
        // The thread holds this, so the object must stay where it is until the destructor has
        // joined; the answer is captured by copy and does not depend on the caller's.
        thread = std::thread([this, answer] {
            const int fd = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                return;
            char c;
            // Reading one byte at a time stops exactly at the blank line and leaves the body
            // unread. A client that closes early ends the loop too, with only part of a head kept.
            while (head.find("\r\n\r\n") == std::string::npos && recv(fd, &c, 1, 0) == 1)
                head += c;
            answer(fd);
            close(fd);
        });
    }
    // The order matters: shutdown wakes a thread still waiting in accept when no client came, join
    // waits for an answer under way, and only then is the descriptor closed, so the thread never
    // uses a closed number. Destroying a thread not yet joined would end the whole test program.
    ~HostileServer() {
        shutdown(listening, SHUT_RDWR);
        if (thread.joinable())
            thread.join();
        close(listening);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }

    int port;
    std::string head; // the request's line and headers, once answered

private:
    int listening;
    std::thread thread;
};

// MSG_NOSIGNAL turns writing to a client that has hung up into a false result; otherwise SIGPIPE
// would kill the test. The answers' loops rely on that false to stop.
bool sendAll(int fd, const std::string& bytes) {
    return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

struct Outcome {
    int status;
    std::string said; // standard output and error
};

// Both output streams are the same temporary file, so the outcome holds whatever the client
// printed, on either, in one text.
Outcome submit(const HostileServer& server) {
    const std::string file = ReplayFiles::scratch("hostile.kreplay");
    ReplayFiles::write(file, ReplayFiles::golden("crash"));
    ScoreClient::Limits limits;
    // Short enough to keep the test quick, and the number the trickling case expects in "within 2
    // s".
    limits.exchange = std::chrono::seconds(2);
    std::FILE* out = std::tmpfile();
    const int status = ScoreClient::submit(file, "Ada", server.url(), out, out, limits);
    // A stream that was written must be repositioned before it is read, and reading has to start
    // from the first byte.
    std::rewind(out);
    std::string said;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, out)) > 0)
        said.append(buffer, got);
    std::fclose(out);
    return {status, said};
}

TEST(SubmitLimitsTest, AHostileServerCannotHoldFloodOrEscapeTheClient) {
    const struct {
        const char* name;
        std::function<void(int)> answer;
        int status;
        const char* says;
    } cases[] = {
        {"an answer that trickles",
         [](int fd) {
             sendAll(fd, "HTTP/1.1 201 Created\r\n");
             // One byte each 200 ms for up to 100 rounds lasts about 20 s. The client is never
             // left waiting long for a byte, so only a limit on the whole exchange ends this after
             // 2 s.
             for (int i = 0; i < 100 && sendAll(fd, "X"); ++i)
                 usleep(200000);
         },
         2, "did not answer within 2 s"},
        {"an answer without end",
         [](int fd) {
             sendAll(fd, "HTTP/1.1 422 Unprocessable\r\nContent-Length: 100000000000\r\n\r\n");
             const std::string megabyte(1 << 20, '{');
             // At most 1024 pieces of 1 MiB, 1 GiB in all, so the loop ends even against a client
             // that reads everything; one that hangs up ends it sooner.
             for (int i = 0; i < 1024 && sendAll(fd, megabyte); ++i) {
             }
         },
         1, "its answer is longer than 65536 bytes"},
        {"a head without end",
         [](int fd) {
             // The header line never ends, so the cap has to count the head as well as the body.
             sendAll(fd, "HTTP/1.1 422 Unprocessable\r\nX-Long: ");
             const std::string megabyte(1 << 20, 'x');
             for (int i = 0; i < 1024 && sendAll(fd, megabyte); ++i) {
             }
         },
         1, "its answer is longer than 65536 bytes"},
        {"a compressed answer",
         [](int fd) {
             // The gzip of {"error":"x"}: taken as it is, it is no verdict.
             const std::string gzip("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xab\x56\x4a\x2d"
                                    "\x2a\xca\x2f\x52\xb2\x52\xaa\x50\xaa\x05\x00\x2b\x6e\x52"
                                    "\x6f\x0d\x00\x00\x00",
                                    33);
             // The bytes contain zeros, so the string was built with its length, 33; without it
             // the text would stop at the first zero.
             sendAll(fd,
                     "HTTP/1.1 422 Unprocessable\r\nContent-Encoding: gzip\r\nContent-Length: " +
                         std::to_string(gzip.size()) + "\r\n\r\n" + gzip);
         },
         1, "without a verdict"},
        {"terminal escapes",
         [](int fd) {
             const std::string body =
                 R"({"error":"bad\u001b]0;owned\u0007 \u001b[2Jreplay\u009b\u007f"})";
             sendAll(fd, "HTTP/1.1 422 Unprocessable\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n" + body);
         },
         1, "(422): bad]0;owned [2Jreplay\n"},
    };
    for (const auto& c : cases) {
        // A new server for each case, since one accepts a single connection; its destructor joins
        // the thread before the next case begins.
        HostileServer server(c.answer);
        ASSERT_GT(server.port, 0);
        const Outcome outcome = submit(server);
        EXPECT_EQ(outcome.status, c.status) << c.name << ": " << outcome.said;
        EXPECT_NE(outcome.said.find(c.says), std::string::npos) << c.name << ": " << outcome.said;
        // This finds only the escape byte. U+009B, which also opens a terminal sequence, is caught
        // by the expected text, where the newline follows "replay" directly.
        EXPECT_EQ(outcome.said.find('\x1b'), std::string::npos) << c.name;
        // The client must not offer compression, so the gzip case is an answer it never asked for.
        EXPECT_EQ(server.head.find("Accept-Encoding"), std::string::npos) << server.head;
    }
}

} // namespace
