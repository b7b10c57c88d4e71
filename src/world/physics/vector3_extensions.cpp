/*
 * Compares, rounds and prints vectors axis by axis, with tolerances that are absolute and do not
 * grow with the size of the values.
 */
#include "world/physics/vector3_extensions.h"

#include <fmt/core.h>

#include <limits>
#include <stdexcept>

namespace qv::Vector3Extensions {
namespace {

// The highest place that RoundDecimal accepts, itself included.
constexpr int32_t kMostDecimals = 15;

bool IsTiny(float value) {
    return std::abs(value) <= std::numeric_limits<float>::epsilon();
}

}  // namespace

bool IsZero(Vector3 vec) {
    return IsTiny(vec.x) && IsTiny(vec.y) && IsTiny(vec.z);
}

// One tiny axis is enough: (0, 5, 5) gives true here and false in IsZero.
bool IsXYZZero(Vector3 vec) {
    return IsTiny(vec.x) || IsTiny(vec.y) || IsTiny(vec.z);
}

bool EqualApproximately(Vector3 one, Vector3 two, int32_t decimalPlace) {
    const float scale = std::pow(10.0f, static_cast<float>(std::max(decimalPlace, 0)));
    // For place 2 the scale is 100: 1 and 1.005 differ by about 0.5 units and pass, 1 and 1.02 by
    // about 2 and fail.
    const auto differs = [scale](float a, float b) { return std::abs(a - b) * scale > 1; };
    return !differs(one.x, two.x) && !differs(one.y, two.y) && !differs(one.z, two.z);
}

Vector3 RoundDecimal(Vector3 vec, int32_t decimalPlace) {
    if (decimalPlace < 0 || decimalPlace > kMostDecimals) {
        throw std::out_of_range(fmt::format("Cannot round to {} decimal places", decimalPlace));
    }
    const double scale = std::pow(10.0, decimalPlace);
    // Computed in double and narrowed last. At place 2, 0.125 becomes 12.5, then 12, then 0.12.
    const auto round = [scale](double value) { return static_cast<float>(RoundToEven(value * scale) / scale); };
    return {round(vec.x), round(vec.y), round(vec.z)};
}

std::string PrintVec3(Vector3 vec) {
    return fmt::format("x:{} y:{} z:{}", vec.x, vec.y, vec.z);
}

}  // namespace qv::Vector3Extensions
