// ClientAddress: who a connection or a request comes from, counted by address or IPv6 /64, and
// the client a trusted proxy names.
#include "server/ClientAddress.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace {

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

std::string ClientAddress::text(const sockaddr_storage& address) {
    char out[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, out, sizeof out);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr))
            inet_ntop(AF_INET, &v6.sin6_addr.s6_addr[12], out, sizeof out);
        else
            inet_ntop(AF_INET6, &v6.sin6_addr, out, sizeof out);
    }
    return out;
}

std::string ClientAddress::group(const std::string& text) {
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) != 1)
        return text;
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        char out[INET_ADDRSTRLEN] = "";
        inet_ntop(AF_INET, &v6.s6_addr[12], out, sizeof out);
        return out;
    }
    // A subscriber is handed a /64 at least: its addresses are one client's.
    const size_t prefixBytes = 8;
    std::memset(&v6.s6_addr[prefixBytes], 0, sizeof v6.s6_addr - prefixBytes);
    char out[INET6_ADDRSTRLEN] = "";
    inet_ntop(AF_INET6, &v6, out, sizeof out);
    return std::string(out) + "/64";
}

bool ClientAddress::valid(const std::string& text) {
    unsigned char bytes[sizeof(in6_addr)];
    return inet_pton(AF_INET, text.c_str(), bytes) == 1 ||
           inet_pton(AF_INET6, text.c_str(), bytes) == 1;
}

std::string ClientAddress::client(const std::string& peer, const std::vector<std::string>& trusted,
                                  const std::string& forwardedFor, const std::string& realIp) {
    const auto isTrusted = [&trusted](const std::string& address) {
        return std::find(trusted.begin(), trusted.end(), address) != trusted.end();
    };
    if (!isTrusted(peer))
        return peer;
    if (!forwardedFor.empty()) {
        // Each proxy appends the address it was reached from: the last one no trusted proxy
        // added is the client; what stands before it anyone may have written.
        std::vector<std::string> hops;
        size_t start = 0;
        while (true) {
            const size_t comma = forwardedFor.find(',', start);
            hops.push_back(trimmed(forwardedFor.substr(start, comma - start)));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        for (size_t i = hops.size(); i-- > 0;) {
            if (!valid(hops[i]))
                return peer;
            if (!isTrusted(hops[i]) || i == 0)
                return hops[i];
        }
    }
    const std::string real = trimmed(realIp);
    return valid(real) ? real : peer;
}
