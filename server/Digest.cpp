// Digest: SHA-256 and HMAC-SHA-256 through OpenSSL, in lower-case hex.
#include "server/Digest.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <stdexcept>

namespace {

// Both digests leave OpenSSL as raw bytes and become text here, two digits a byte with the high
// four bits first: 10 gives "0a", so the 32 bytes of SHA-256 give 64 characters.
std::string hex(const unsigned char* bytes, unsigned int size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

} // namespace

std::string Digest::sha256(const std::string& bytes) {
    // Room for the longest digest OpenSSL makes; size then says how much of it was filled.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("OpenSSL cannot compute SHA-256");
    return hex(digest, size);
}

std::string Digest::hmacSha256(const std::string& key, const std::string& bytes) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // HMAC returns null on failure, and throwing then keeps an unfilled buffer from being passed
    // off as a result.
    if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), mac,
             &size) == nullptr)
        throw std::runtime_error("OpenSSL cannot compute HMAC-SHA-256");
    return hex(mac, size);
}
