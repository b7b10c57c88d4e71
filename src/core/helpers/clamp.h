#pragma once

#include <concepts>
#include <cstdint>

namespace qv::Utility {

/// The value within [min, max]. Unlike std::clamp, a minimum above the maximum is allowed, and gives the maximum.
template <class T>
    requires std::same_as<T, float> || std::same_as<T, int32_t>
constexpr T Clamp(T value, T min, T max) {
    if (value < min) value = min;
    if (value > max) value = max;
    return value;
}

}  // namespace qv::Utility
