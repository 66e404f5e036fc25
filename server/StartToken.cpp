// StartToken: the server's time, signed with its secret, handed out before a game and shown back
// with the game's replay, so that the server knows the least time that has passed since.
#include "server/StartToken.h"

#include "server/Digest.h"

#include <openssl/crypto.h>

namespace {

// A token: "1." and the time in decimal milliseconds, then "." and the signature of all before.
const std::string tokenVersion = "1.";
const size_t longestTime = 15; // digits of a time in milliseconds, until the year 33658

} // namespace

StartToken::StartToken(const std::string& secret_) : secret(secret_) {}

std::string StartToken::issue(std::int64_t nowMilliseconds) const {
    const std::string text = tokenVersion + std::to_string(nowMilliseconds);
    return text + "." + Digest::hmacSha256(secret, text);
}

std::optional<std::int64_t> StartToken::timeOf(const std::string& token) const {
    const size_t prefix = tokenVersion.size();
    const size_t dot = token.rfind('.');
    if (token.compare(0, prefix, tokenVersion) != 0 || dot == std::string::npos || dot <= prefix ||
        dot - prefix > longestTime)
        return std::nullopt;
    const std::string text = token.substr(0, dot);
    for (size_t i = prefix; i < dot; ++i)
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    const std::string expected = Digest::hmacSha256(secret, text), given = token.substr(dot + 1);
    if (given.size() != expected.size() ||
        CRYPTO_memcmp(given.data(), expected.data(), expected.size()) != 0)
        return std::nullopt;
    return std::stoll(text.substr(prefix));
}
