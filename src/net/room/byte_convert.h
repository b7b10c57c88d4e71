#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

/// Moves numbers between the host and a stated byte order. Floats travel as their bit patterns.
namespace qv::ByteConvert {

template <class T>
concept Number = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

inline constexpr bool IsLittleEndian = std::endian::native == std::endian::little;

template <std::endian Order = std::endian::big, Number T>
std::array<uint8_t, sizeof(T)> GetBytes(T value) {
    auto bytes = std::bit_cast<std::array<uint8_t, sizeof(T)>>(value);
    if constexpr (Order != std::endian::native) {
        std::ranges::reverse(bytes);
    }
    return bytes;
}

/// Reads `sizeof(T)` bytes; the caller has checked that they are there.
template <Number T, std::endian Order = std::endian::big>
T Load(const uint8_t* source) {
    std::array<uint8_t, sizeof(T)> bytes;
    std::memcpy(bytes.data(), source, sizeof(T));
    if constexpr (Order != std::endian::native) {
        std::ranges::reverse(bytes);
    }
    return std::bit_cast<T>(bytes);
}

/// Adds the value's bytes to the end of a byte container.
template <std::endian Order = std::endian::big, class Container, Number T>
void Append(Container& target, T value) {
    const auto bytes = GetBytes<Order>(value);
    target.insert(target.end(), bytes.begin(), bytes.end());
}

}  // namespace qv::ByteConvert
