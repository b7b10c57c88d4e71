#pragma once

#include <cstdint>

/// Bit helpers on 32-bit values. The bit number counts modulo 32, so bit 33 is bit 1.
namespace qv::UtilService {

constexpr uint32_t BitOf(int32_t bit) {
    return uint32_t{1} << (static_cast<uint32_t>(bit) & 31u);
}

constexpr int32_t Bitset(int32_t value, int32_t bit) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) | BitOf(bit));
}

constexpr int32_t Bitreset(int32_t value, int32_t bit) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) & ~BitOf(bit));
}

constexpr bool Bittest(int32_t value, int32_t bit) {
    return (static_cast<uint32_t>(value) & BitOf(bit)) != 0;
}

}  // namespace qv::UtilService
