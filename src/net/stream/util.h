#pragma once

#include <bit>
#include <cstdint>

/// Arithmetic of bit fields and of 16-bit sequence numbers, which wrap.
namespace qv::NetworkUtil::Util {

/// Rounded down; 0 for 0.
constexpr int Log2(uint32_t x) {
    return x == 0 ? 0 : 31 - std::countl_zero(x);
}

/// Width of a field that holds `min..max`. A range of one value still costs a bit.
constexpr int BitsRequired(uint32_t min, uint32_t max) {
    return Log2(max - min) + 1;
}

constexpr int BitsRequired(int32_t min, int32_t max) {
    return BitsRequired(static_cast<uint32_t>(min), static_cast<uint32_t>(max));
}

constexpr int PopCount(uint32_t x) {
    return std::popcount(x);
}

constexpr uint32_t SwapBytes(uint32_t x) {
    return (x >> 24) | (x >> 8 & 0xFF00) | (x << 8 & 0xFF0000) | (x << 24);
}

/// Words travel little-endian.
constexpr uint32_t HostToNetwork(uint32_t x) {
    return std::endian::native == std::endian::little ? x : SwapBytes(x);
}

constexpr uint32_t NetworkToHost(uint32_t x) {
    return HostToNetwork(x);
}

/// Zigzag code: 0, -1, 1, -2 become 0, 1, 2, 3.
constexpr uint32_t SignedToUnsigned(int32_t n) {
    return (static_cast<uint32_t>(n) << 1) ^ static_cast<uint32_t>(n >> 31);
}

constexpr int32_t UnsignedToSigned(uint32_t n) {
    return static_cast<int32_t>((n >> 1) ^ (0u - (n & 1)));
}

constexpr bool SequenceGreaterThan(uint16_t s1, uint16_t s2) {
    constexpr int kHalfRange = 32'768;
    return (s1 > s2 && s1 - s2 <= kHalfRange) || (s1 < s2 && s2 - s1 > kHalfRange);
}

constexpr bool SequenceLessThan(uint16_t s1, uint16_t s2) {
    return SequenceGreaterThan(s2, s1);
}

/// How many packets `baseline` lies behind `current`: 0..65535.
constexpr int BaselineDifference(uint16_t current, uint16_t baseline) {
    return static_cast<uint16_t>(current - baseline);
}

}  // namespace qv::NetworkUtil::Util
