#pragma once

#include <vector>

#include "engine/math/color.h"

namespace qv {

/// The numbers are stored in files.
enum class GradientMode : int32_t {
    Blend = 0,
    Fixed = 1,  ///< No blending: a key's value holds from the key before it up to its own time.
};

struct GradientColorKey {
    Color color;  ///< Its alpha is not used.
    float time = 0;

    bool operator==(const GradientColorKey&) const = default;
};

struct GradientAlphaKey {
    float alpha = 0;
    float time = 0;

    bool operator==(const GradientAlphaKey&) const = default;
};

/// Colour and alpha over a time from 0 to 1, keyed separately and in any order. Opaque white by default.
struct Gradient {
    std::vector<GradientColorKey> colorKeys = {{Color::White(), 0}, {Color::White(), 1}};
    std::vector<GradientAlphaKey> alphaKeys = {{1, 0}, {1, 1}};
    GradientMode mode = GradientMode::Blend;

    bool operator==(const Gradient&) const = default;

    /// The end keys hold beyond their times. Without colour keys it is white, without alpha keys opaque.
    Color Evaluate(float time) const;
};

}  // namespace qv
