// RawClient: a client connection written byte by byte.
#include "server/support/RawClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

// Holds one TCP connection to the local server and polls before it writes or reads, so a silent
// server cannot hang a test. The descriptor is the only state, and it stays -1 unless both bind
// and connect succeed. sendBody joins the other methods: send pushes the bytes out while
// answered() looks for an early reply, and readAnswer then collects it.
RawClient::RawClient(int port, const std::string& source) : fd(-1) {
    const int made = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (made < 0)
        return;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    // Binding first fixes the source address; the port in it is left at 0, so the system picks a
    // free one.
    if (bind(made, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        connect(made, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(made);
        return;
    }
    fd = made;
}

RawClient::~RawClient() {
    if (fd >= 0)
        close(fd);
}

bool RawClient::send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        pollfd one{fd, POLLOUT, 0};
        // A server that stops reading leaves the client nothing to do but listen.
        if (::poll(&one, 1, 5000) <= 0 || answered())
            return false;
        // MSG_NOSIGNAL makes a closed connection an error instead of a SIGPIPE that would end the
        // test. MSG_DONTWAIT takes what fits now, so the loop gets back to looking for an answer.
        const ssize_t now =
            ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (now < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (now <= 0)
            return false;
        sent += static_cast<size_t>(now);
    }
    return true;
}

// A connection that was closed or broken counts as answered too, as poll reports those as well.
bool RawClient::answered() const {
    pollfd one{fd, POLLIN, 0};
    return ::poll(&one, 1, 0) > 0;
}

std::string RawClient::sendBody(const std::string& head, const std::function<std::string()>& next) {
    if (send(head)) {
        for (std::string piece = next(); !piece.empty() && !answered(); piece = next())
            if (!send(piece))
                break;
    }
    return readAnswer();
}

std::string RawClient::readAnswer() {
    std::string answer;
    char buffer[65536];
    while (true) {
        pollfd one{fd, POLLIN, 0};
        // Ten seconds of quiet end the answer, and what came before is still returned.
        if (::poll(&one, 1, 10000) <= 0)
            break;
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        answer.append(buffer, static_cast<size_t>(got));
    }
    return answer;
}

int RawClient::status(const std::string& answer) {
    // The code is characters 9 to 11, as in "HTTP/1.1 413", so a usable line has at least 12.
    if (answer.compare(0, 9, "HTTP/1.1 ") != 0 || answer.size() < 12)
        return 0;
    return std::atoi(answer.substr(9, 3).c_str());
}
