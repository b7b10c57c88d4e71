/*
 * Computes digests and checksums and turns bytes into text and back. Digest wraps an OpenSSL
 * context that is fed by Add and closed by Finish, so data in memory and files read in pieces take
 * the same path. The HMAC and CRC-32 come from single library calls instead. Base64 has its own
 * length and input checks, because OpenSSL's block functions take int lengths and are lenient
 * about what they decode.
 */
#include "core/helpers/digest.h"

#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

#include <array>
#include <fstream>
#include <memory>

#include "engine/base/decode_error.h"

namespace qv {
namespace {

// One object makes one digest: Finish, which Hex calls, closes the context, so everything must be
// added before it and neither may follow the other.
class Digest {
public:
    explicit Digest(const EVP_MD* algorithm) {
        if (!context_ || !EVP_DigestInit_ex(context_.get(), algorithm, nullptr)) {
            throw std::runtime_error("a digest is not available");
        }
    }

    void Add(const void* data, size_t size) { EVP_DigestUpdate(context_.get(), data, size); }

    Bytes Finish() {
        std::array<uint8_t, EVP_MAX_MD_SIZE> digest{};
        unsigned size = 0;
        EVP_DigestFinal_ex(context_.get(), digest.data(), &size);
        // Cuts the array, which has room for the longest digest, to the algorithm's length: 16
        // bytes for MD5, 32 for SHA-256.
        return Bytes(digest.data(), digest.data() + size);
    }
    std::string Hex() { return ToHex(Finish()); }

private:
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context_{EVP_MD_CTX_new(), EVP_MD_CTX_free};
};

/// Feeds the file to the digest piece by piece; false if it cannot be read to its end.
bool AddFile(Digest& digest, const std::filesystem::path& file) {
    constexpr size_t kChunkSize = 64 * 1024;
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return false;
    std::vector<char> chunk(kChunkSize);
    while (stream) {
        stream.read(chunk.data(), kChunkSize);
        // The last read is usually short and sets the fail bit, yet its bytes count. A file of
        // 100,000 bytes arrives as 65,536 and then 34,464.
        digest.Add(chunk.data(), static_cast<size_t>(stream.gcount()));
    }
    // The loop also stops on a read error; only reaching the end makes the digest valid.
    return stream.eof() && !stream.bad();
}

int OpenSslLength(size_t size) {
    // Base64 grows by a third, so half of INT_MAX leaves room for the encoded length in an int as
    // well.
    if (size > INT_MAX / 2) {
        throw std::length_error("too long for Base64");
    }
    return static_cast<int>(size);
}

}  // namespace

std::string ToHex(ByteView bytes) {
    return fmt::format("{:02x}", fmt::join(bytes, ""));
}

std::string Md5Hex(ByteView bytes) {
    Digest md5(EVP_md5());
    md5.Add(bytes.data(), bytes.size());
    return md5.Hex();
}

std::string HmacSha256Base64(std::string_view key, std::string_view message) {
    std::array<uint8_t, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const uint8_t*>(message.data()),
         message.size(), digest.data(), &length);
    return ToBase64(ByteView(digest.data(), length));
}

std::optional<std::string> Md5HexOfFile(const std::filesystem::path& file) {
    Digest md5(EVP_md5());
    return AddFile(md5, file) ? std::optional{md5.Hex()} : std::nullopt;
}

std::optional<Bytes> Sha256OfFile(const std::filesystem::path& file) {
    Digest sha256(EVP_sha256());
    return AddFile(sha256, file) ? std::optional{sha256.Finish()} : std::nullopt;
}

uint32_t Crc32(ByteView bytes) {
    return static_cast<uint32_t>(crc32_z(0, bytes.data(), bytes.size()));
}

std::string ToBase64(ByteView bytes) {
    // Each started group of 3 bytes takes 4 characters: 4 bytes give 8, and none give 0.
    // EVP_EncodeBlock also writes a closing null, which falls on the string's own.
    std::string text((bytes.size() + 2) / 3 * 4, '\0');
    EVP_EncodeBlock(reinterpret_cast<uint8_t*>(text.data()), bytes.data(), OpenSslLength(bytes.size()));
    return text;
}

Bytes FromBase64(std::string_view text) {
    std::string digits(text);
    std::erase_if(digits, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });

    // OpenSSL takes "=" anywhere for zero bits, and overlooks some stray characters at the end.
    const size_t digitCount = std::min(
        digits.size(), digits.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"));
    const std::string_view padding = std::string_view(digits).substr(digitCount);
    // What follows the digits must be nothing, "=" or "==", so a stray character fails here too.
    if (digits.size() % 4 != 0 || !std::string_view("==").starts_with(padding)) {
        throw DecodeError("not Base64");
    }
    Bytes bytes(digits.size() / 4 * 3);
    EVP_DecodeBlock(bytes.data(), AsBytes(digits).data(), OpenSslLength(digits.size()));
    // EVP_DecodeBlock writes zero bytes for the padding. "TWE=" decodes to 3 bytes, of which 2 are
    // kept.
    bytes.resize(bytes.size() - padding.size());
    return bytes;
}

}  // namespace qv
