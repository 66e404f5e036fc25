// ConnectionStream: one client connection held to a deadline for each request, byte budgets for
// its head and body, and a time in all for an answer to be taken.
#include "server/ConnectionStream.h"

#include "server/ClientAddress.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Rounded up: a wait that ends has reached its time.
int millisecondsUntil(ConnectionStream::Clock::time_point when) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(when - ConnectionStream::Clock::now());
    // A time already past gives 0, since a negative timeout would make poll wait without end.
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

// True for whatever poll reports, a hang-up or an error included; the caller's recv or send then
// tells which.
bool pollFor(int fd, short events, int milliseconds) {
    pollfd one{fd, events, 0};
    int ready;
    do
        ready = ::poll(&one, 1, milliseconds);
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// When the socket call fails, ip and port keep what the caller put in them.
void addressOf(int fd, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int got = peer ? getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                         : getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (got != 0)
        return;
    ip = ClientAddress::text(address);
    if (address.ss_family == AF_INET)
        port = ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    else if (address.ss_family == AF_INET6)
        port = ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
}

} // namespace

ConnectionStream::ConnectionStream(int socket_, const Limits& limits_)
    : fd(socket_), limits(limits_), deadline(Clock::now() + limits_.request),
      answerLeft(limits_.answer), inBody(false), headLeft(limits_.headBytes),
      bodyLeft(limits_.bodyBytes), readThisRequest(0), late(false), headOverrun(false),
      bodyOverrun(false), bufferStart(0), bufferEnd(0) {}

bool ConnectionStream::awaitRequest(std::chrono::milliseconds idle,
                                    const std::atomic<bool>& stopping) {
    if (bufferStart < bufferEnd)
        return true; // pipelined: the next request is here already
    const Clock::time_point until = Clock::now() + idle;
    const int slice = 100; // milliseconds between looks at stopping
    while (!stopping) {
        const int left = millisecondsUntil(until);
        // Waiting in slices bounds how late a stop is noticed: an idle time of 250 ms is waited as
        // about 100, 100 and 50.
        if (pollFor(fd, POLLIN, std::min(left, slice))) {
            // Readable may mean closed: a look without taking tells which.
            char byte;
            const ssize_t peeked = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
            return peeked > 0;
        }
        if (left <= 0)
            return false;
    }
    return false;
}

// The buffer is left alone here: it may already hold the start of this request, taken from the
// socket along with the one before.
void ConnectionStream::beginRequest() {
    deadline = Clock::now() + limits.request;
    answerLeft = limits.answer;
    inBody = false;
    headLeft = limits.headBytes;
    bodyLeft = limits.bodyBytes;
    readThisRequest = 0;
    late = headOverrun = bodyOverrun = false;
}

void ConnectionStream::beginBody() {
    inBody = true;
}

bool ConnectionStream::waitReadable() const {
    return pollFor(fd, POLLIN, millisecondsUntil(deadline));
}

bool ConnectionStream::is_readable() const {
    // Bytes already buffered count as readable even after the deadline; the socket is asked only
    // before it.
    return bufferStart < bufferEnd || (Clock::now() < deadline && waitReadable());
}

bool ConnectionStream::is_writable() const {
    // Looks at the time left for the answer, not at the socket; write does its own waiting.
    return answerLeft > Clock::duration::zero();
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
    // A reference, so that the bytes taken below are charged to the budget in force now.
    size_t& left = inBody ? bodyLeft : headLeft;
    // The overrun is flagged by the read after the budget is spent: with 10 bytes left, a read of
    // 100 gets at most 10 and the next one fails. A head of exactly the budget passes if no more
    // of it is asked for.
    if (left == 0) {
        (inBody ? bodyOverrun : headOverrun) = true;
        return -1;
    }
    size = std::min(size, left);
    if (bufferStart == bufferEnd) {
        // The clock is checked before the wait because a socket with bytes waiting polls as ready
        // even with a timeout of 0, so a steady trickle would outlive the deadline.
        if (Clock::now() >= deadline || !waitReadable()) {
            // The wait can also end early because poll failed, and that is not lateness.
            late = Clock::now() >= deadline;
            return -1;
        }
        ssize_t got;
        do
            got = recv(fd, buffer, bufferSize, 0);
        while (got < 0 && errno == EINTR);
        // A closed connection (0) or an error (-1) goes to the caller as it is, and the buffer
        // stays empty.
        if (got <= 0)
            return got;
        bufferStart = 0;
        bufferEnd = static_cast<size_t>(got);
    }
    const size_t taken = std::min(size, bufferEnd - bufferStart);
    std::memcpy(ptr, buffer + bufferStart, taken);
    bufferStart += taken;
    // Charged when handed out, not when received: body bytes that arrived with the head count
    // against the body once beginBody has been called.
    left -= taken;
    readThisRequest += taken;
    return static_cast<ssize_t>(taken);
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
    size_t sent = 0;
    while (sent < size) {
        // MSG_DONTWAIT keeps the waiting in poll below, where it is timed; MSG_NOSIGNAL turns a
        // closed connection into an error instead of a SIGPIPE that could end the process.
        const ssize_t now = send(fd, ptr + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (now > 0) {
            sent += static_cast<size_t>(now);
            continue;
        }
        if (now < 0 && errno == EINTR)
            continue;
        if (now < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return -1;
        // The client takes its time: that time counts against the answer's.
        const Clock::time_point before = Clock::now();
        const int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(answerLeft).count());
        const bool ready = left > 0 && pollFor(fd, POLLOUT, left);
        // The allowance is shared by all writes of one answer: of 5 s, waits of 2 s and 1 s leave
        // 2 s until beginRequest refills it.
        answerLeft -= Clock::now() - before;
        if (!ready)
            return -1;
    }
    // Reports the whole size or, above, -1; a part sent before a failure is not reported.
    return static_cast<ssize_t>(size);
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    addressOf(fd, true, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
    addressOf(fd, false, ip, port);
}
