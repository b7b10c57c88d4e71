#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

#include "engine/base/bytes.h"
#include "engine/base/decode_error.h"

namespace qv {

/// The bytes of pairs of hexadecimal digits; spaces between pairs are ignored.
inline Bytes FromHex(std::string_view text) {
    Bytes bytes;
    for (size_t at = text.find_first_not_of(' '); at < text.size(); at = text.find_first_not_of(' ', at + 2)) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(text.substr(at, 2)), nullptr, 16)));
    }
    return bytes;
}

inline std::string Hex(ByteView bytes) {
    return fmt::format("{:02x}", fmt::join(bytes, " "));
}

/// The text of the DecodeError that `decode` throws, or an empty one.
inline std::string DecodeErrorOf(const std::function<void()>& decode) {
    try {
        decode();
    } catch (const DecodeError& error) {
        return error.what();
    }
    return "";
}

}  // namespace qv
