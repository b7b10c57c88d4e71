#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace qv {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

/// The same memory seen as bytes.
inline ByteView AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

/// The same memory seen as text.
inline std::string_view AsText(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

/// An owned copy.
inline Bytes ToBytes(std::string_view text) {
    return {text.begin(), text.end()};
}

}  // namespace qv
