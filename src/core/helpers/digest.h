#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/base/bytes.h"

namespace qv {

/// Two lower-case digits a byte.
std::string ToHex(ByteView bytes);

/// 32 lower-case hexadecimal digits. MD5 names and checks files here; it protects nothing.
std::string Md5Hex(ByteView bytes);
inline std::string Md5Hex(std::string_view text) {
    return Md5Hex(AsBytes(text));
}

/// The Base64 of the HMAC-SHA256 of the message under the key, both as their UTF-8 bytes.
std::string HmacSha256Base64(std::string_view key, std::string_view message);

/// Reads the file piece by piece; nothing if it cannot be read.
std::optional<std::string> Md5HexOfFile(const std::filesystem::path& file);
/// The 32 bytes of the file's SHA-256, read piece by piece; nothing if it cannot be read.
std::optional<Bytes> Sha256OfFile(const std::filesystem::path& file);

/// The CRC-32 of the zip format.
uint32_t Crc32(ByteView bytes);

/// The standard alphabet, padded, on one line.
std::string ToBase64(ByteView bytes);

/// Ignores white space. Throws DecodeError on anything else that is not padded Base64.
Bytes FromBase64(std::string_view text);

}  // namespace qv
