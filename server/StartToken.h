// StartToken: the server's time, signed with its secret, handed out before a game and shown back
// with the game's replay, so that the server knows the least time that has passed since.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class StartToken {
public:
    explicit StartToken(const std::string& secret);

    // The token for the time nowMilliseconds (since 1970, UTC).
    std::string issue(std::int64_t nowMilliseconds) const;
    // The time a token was issued at, or nothing when this server did not sign it.
    std::optional<std::int64_t> timeOf(const std::string& token) const;

private:
    std::string secret;
};
