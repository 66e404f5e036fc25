// ClientAddress: who a connection or a request comes from: an address as text, the group it is
// counted in (an IPv6 address by its /64, the block one subscriber is given), and the client a
// trusted proxy names in X-Forwarded-For or X-Real-IP.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <string>
#include <vector>

class ClientAddress {
public:
    // The address as text; an IPv4 address mapped into IPv6 (::ffff:a.b.c.d) as IPv4. Empty for
    // an address of no internet family.
    static std::string text(const sockaddr_storage& address);
    // The group text (an address as text) is counted in: an IPv4 address itself, an IPv6 address
    // as its /64 ("2001:db8:1:2::/64"); text itself when it is not an address.
    static std::string group(const std::string& text);
    // Whether text is an IPv4 or IPv6 address.
    static bool valid(const std::string& text);

    // The client of a request that came from peer: peer itself unless peer is one of trusted,
    // then the last address in forwardedFor (X-Forwarded-For, its lines joined with commas) that
    // is not a trusted proxy, or realIp (X-Real-IP) without forwardedFor; peer when what the
    // proxy sent is not an address.
    static std::string client(const std::string& peer, const std::vector<std::string>& trusted,
                              const std::string& forwardedFor, const std::string& realIp);
};
