#include "core/helpers/secrets.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

#include "core/helpers/digest.h"

namespace qv {

std::string RandomSecret(size_t bytes) {
    std::vector<uint8_t> random(bytes);
    if (bytes > 0 && RAND_bytes(random.data(), static_cast<int>(bytes)) != 1) {
        throw std::runtime_error("the system has no random bytes to give");
    }
    return ToHex(random);
}

bool IsSameSecret(std::string_view given, std::string_view secret) {
    return !secret.empty() && given.size() == secret.size() &&
           CRYPTO_memcmp(given.data(), secret.data(), secret.size()) == 0;
}

}  // namespace qv
