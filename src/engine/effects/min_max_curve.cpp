/*
 * A stored mode selects which fields make up a number or a colour, and the caller's pick blends
 * the two ends of a random mode. Nothing is drawn at random here, so the same time and pick give
 * the same result. A mode outside the enumeration falls through to the value after the switch.
 */
#include "engine/effects/min_max_curve.h"

#include <algorithm>
#include <cmath>

namespace qv::effects {

float MinMaxCurve::Evaluate(float time, float pick) const {
    switch (mode) {
        case CurveMode::Constant: return constant;
        case CurveMode::Curve: return curve.Evaluate(time) * multiplier;
        // Minimum 2, maximum 6 and pick 0.25 give 3; with the two swapped the result is 5.
        case CurveMode::TwoConstants: return LerpUnclamped(minimum, maximum, pick);
        case CurveMode::TwoCurves:
            return LerpUnclamped(curve.Evaluate(time), maxCurve.Evaluate(time), pick) * multiplier;
    }
    return 0;
}

float MinMaxCurve::LargestMagnitude() const {
    const auto largestKey = [](const Curve& keyed) {
        float largest = 0;
        // Magnitudes are compared, so keys of -3 and 2 give 3; a curve without keys gives 0.
        for (const CurveKey& key : keyed.Keys()) largest = std::max(largest, std::abs(key.value));
        return largest;
    };
    switch (mode) {
        case CurveMode::Constant: return std::abs(constant);
        case CurveMode::Curve: return largestKey(curve) * std::abs(multiplier);
        case CurveMode::TwoConstants: return std::max(std::abs(minimum), std::abs(maximum));
        case CurveMode::TwoCurves: return std::max(largestKey(curve), largestKey(maxCurve)) * std::abs(multiplier);
    }
    return 0;
}

Color MinMaxGradient::Evaluate(float time, float pick) const {
    switch (mode) {
        case ColorMode::Color: return color;
        case ColorMode::Gradient: return gradient.Evaluate(time);
        case ColorMode::TwoColors: return Color::LerpUnclamped(color, maxColor, pick);
        case ColorMode::TwoGradients:
            return Color::LerpUnclamped(gradient.Evaluate(time), maxGradient.Evaluate(time), pick);
        case ColorMode::RandomColor: return gradient.Evaluate(pick);
    }
    return Color::White();
}

}  // namespace qv::effects
