#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

/// Moves numbers between the host and a stated byte order. Floats travel as their bit patterns.
namespace qv::ByteConvert {

template <class T>
concept Number = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

inline constexpr bool IsLittleEndian = std::endian::native == std::endian::little;

/// Reverses the first `Width` bytes of `bytes` in place; a shorter run is left as it is.
template <size_t Width>
std::span<uint8_t> ReverseBytes(std::span<uint8_t> bytes) {
    if (bytes.size() >= Width) {
        std::ranges::reverse(bytes.first(Width));
    }
    return bytes;
}

inline std::span<uint8_t> ReverseBytes2(std::span<uint8_t> bytes) {
    return ReverseBytes<2>(bytes);
}
inline std::span<uint8_t> ReverseBytes4(std::span<uint8_t> bytes) {
    return ReverseBytes<4>(bytes);
}
inline std::span<uint8_t> ReverseBytes8(std::span<uint8_t> bytes) {
    return ReverseBytes<8>(bytes);
}

/// The value with its bytes in the opposite order.
template <std::integral T>
    requires(sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8)
constexpr T ReverseBytes(T value) {
    auto bytes = std::bit_cast<std::array<uint8_t, sizeof(T)>>(value);
    std::ranges::reverse(bytes);
    return std::bit_cast<T>(bytes);
}

template <std::endian Order = std::endian::big, Number T>
std::array<uint8_t, sizeof(T)> GetBytes(T value) {
    auto bytes = std::bit_cast<std::array<uint8_t, sizeof(T)>>(value);
    if constexpr (Order != std::endian::native) {
        ReverseBytes<sizeof(T)>(bytes);
    }
    return bytes;
}

/// Reads `sizeof(T)` bytes; the caller has checked that they are there.
template <Number T, std::endian Order = std::endian::big>
T Load(const uint8_t* source) {
    std::array<uint8_t, sizeof(T)> bytes;
    std::memcpy(bytes.data(), source, sizeof(T));
    if constexpr (Order != std::endian::native) {
        ReverseBytes<sizeof(T)>(bytes);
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
