// Digest: SHA-256 and HMAC-SHA-256 through OpenSSL, in lower-case hex.
#pragma once

#include <string>

class Digest {
public:
    static std::string sha256(const std::string& bytes);
    static std::string hmacSha256(const std::string& key, const std::string& bytes);
};
