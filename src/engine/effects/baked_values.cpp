#include "engine/effects/baked_values.h"

namespace qv::effects::detail {
namespace {

template <class Value, class Evaluate>
std::array<Value, kSamples + 1> Tabulate(Evaluate evaluate) {
    std::array<Value, kSamples + 1> table{};
    for (int i = 0; i <= kSamples; ++i) table[i] = evaluate(static_cast<float>(i) / kSamples);
    return table;
}

}  // namespace

BakedCurve::BakedCurve(const MinMaxCurve& source) {
    switch (source.mode) {
        case CurveMode::Constant: low_ = source.constant; break;
        case CurveMode::TwoConstants:
            kind_ = Kind::TwoConstants;
            low_ = source.minimum;
            high_ = source.maximum;
            break;
        case CurveMode::Curve:
            kind_ = Kind::Table;
            lowTable_ = Tabulate<float>([&](float t) { return source.curve.Evaluate(t) * source.multiplier; });
            break;
        case CurveMode::TwoCurves:
            kind_ = Kind::TwoTables;
            lowTable_ = Tabulate<float>([&](float t) { return source.curve.Evaluate(t) * source.multiplier; });
            highTable_ = Tabulate<float>([&](float t) { return source.maxCurve.Evaluate(t) * source.multiplier; });
            break;
        default: break;  // An unknown mode is a constant 0.
    }
}

Color ClampedLinear(Color srgb) {
    const Color clamped{Clamp01(srgb.r), Clamp01(srgb.g), Clamp01(srgb.b), Clamp01(srgb.a)};
    return clamped.ToLinear();
}

BakedGradient::BakedGradient(const MinMaxGradient& source) {
    const auto table = [](const Gradient& gradient) {
        return Tabulate<Color>([&](float t) { return ClampedLinear(gradient.Evaluate(t)); });
    };
    switch (source.mode) {
        case ColorMode::Color: low_ = ClampedLinear(source.color); break;
        case ColorMode::TwoColors:
            kind_ = Kind::TwoColors;
            low_ = ClampedLinear(source.color);
            high_ = ClampedLinear(source.maxColor);
            break;
        case ColorMode::Gradient:
            kind_ = Kind::Table;
            lowTable_ = table(source.gradient);
            break;
        case ColorMode::TwoGradients:
            kind_ = Kind::TwoTables;
            lowTable_ = table(source.gradient);
            highTable_ = table(source.maxGradient);
            break;
        case ColorMode::RandomColor:
            kind_ = Kind::PickedFromTable;
            lowTable_ = table(source.gradient);
            break;
        default: break;  // An unknown mode is white.
    }
}

}  // namespace qv::effects::detail
