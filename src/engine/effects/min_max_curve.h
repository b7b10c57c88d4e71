#pragma once

#include "engine/math/curve.h"
#include "engine/math/gradient.h"

namespace qv::effects {

/// The numbers are those of the stored effects.
enum class CurveMode : int32_t {
    Constant = 0,
    Curve = 1,         ///< One curve times the multiplier.
    TwoConstants = 2,  ///< A random pick between the two constants.
    TwoCurves = 3,     ///< A random pick between the two curves, times the multiplier.
};

/// A number that may vary over time and from particle to particle. Time runs from 0 to 1 over a particle's life, or
/// over a system's cycle for the values that a particle takes at birth. The minimum may exceed the maximum.
struct MinMaxCurve {
    CurveMode mode = CurveMode::Constant;
    float constant = 0;  ///< For Constant.
    float minimum = 0;   ///< For TwoConstants, as is the next.
    float maximum = 0;
    float multiplier = 1;  ///< For the two curve modes.
    Curve curve;           ///< For Curve, and the lower one of TwoCurves.
    Curve maxCurve;

    static MinMaxCurve Constant(float value) { return {.constant = value}; }
    static MinMaxCurve Between(float low, float high) {
        return {.mode = CurveMode::TwoConstants, .minimum = low, .maximum = high};
    }
    static MinMaxCurve OfCurve(float multiplier, Curve curve) {
        return {.mode = CurveMode::Curve, .multiplier = multiplier, .curve = std::move(curve)};
    }
    static MinMaxCurve BetweenCurves(float multiplier, Curve low, Curve high) {
        return {.mode = CurveMode::TwoCurves,
                .multiplier = multiplier,
                .curve = std::move(low),
                .maxCurve = std::move(high)};
    }

    bool operator==(const MinMaxCurve&) const = default;

    /// `pick` in [0, 1] chooses between the two ends of a random mode. Any other mode gives 0.
    float Evaluate(float time, float pick = 0) const;
    /// True when time makes no difference.
    bool IsConstant() const { return mode == CurveMode::Constant || mode == CurveMode::TwoConstants; }
    /// The largest magnitude that it can take, for bounds.
    float LargestMagnitude() const;
};

/// The numbers are those of the stored effects.
enum class ColorMode : int32_t {
    Color = 0,
    Gradient = 1,
    TwoColors = 2,     ///< A random pick between the two colours.
    TwoGradients = 3,  ///< A random pick between the two gradients at the same time.
    RandomColor = 4,   ///< A random place on the gradient, whatever the time.
};

/// A colour that may vary over time and from particle to particle. Colours are sRGB and may exceed 1; drawing clamps
/// them. A gradient without keys is opaque white.
struct MinMaxGradient {
    ColorMode mode = ColorMode::Color;
    Color color = Color::White();  ///< For Color, and the first of TwoColors.
    Color maxColor = Color::White();
    Gradient gradient;  ///< For Gradient and RandomColor, and the first of TwoGradients.
    Gradient maxGradient;

    static MinMaxGradient Constant(Color value) { return {.color = value}; }
    static MinMaxGradient Of(Gradient value) { return {.mode = ColorMode::Gradient, .gradient = std::move(value)}; }

    bool operator==(const MinMaxGradient&) const = default;

    /// Any other mode gives white.
    Color Evaluate(float time, float pick = 0) const;
};

}  // namespace qv::effects
