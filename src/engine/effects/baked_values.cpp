/*
 * Bakes each mode of a curve or gradient into a kind with the constants or tables that BakedTable
 * reads for it. The source is evaluated only during construction, so a later change to it needs a
 * new baking.
 */
#include "engine/effects/baked_values.h"

namespace qv::effects::detail {

BakedCurve::BakedCurve(const MinMaxCurve& source) {
    const auto scaled = [&](const Curve& curve) {
        // The multiplier goes into the samples here; the constant modes take their values without
        // it.
        return Tabulate([&](float t) { return curve.Evaluate(t) * source.multiplier; });
    };
    switch (source.mode) {
        case CurveMode::Constant: low_ = source.constant; break;
        case CurveMode::TwoConstants:
            kind_ = Kind::TwoConstants;
            low_ = source.minimum;
            high_ = source.maximum;
            break;
        case CurveMode::Curve:
            kind_ = Kind::Table;
            lowTable_ = scaled(source.curve);
            break;
        case CurveMode::TwoCurves:
            kind_ = Kind::TwoTables;
            lowTable_ = scaled(source.curve);
            highTable_ = scaled(source.maxCurve);
            break;
        default: break;  // An unknown mode is a constant 0.
    }
}

Color ClampedLinear(Color srgb) {
    const Color clamped{Clamp01(srgb.r), Clamp01(srgb.g), Clamp01(srgb.b), Clamp01(srgb.a)};
    return clamped.ToLinear();
}

BakedGradient::BakedGradient(const MinMaxGradient& source) {
    const auto linear = [](const Gradient& gradient) {
        // Converting each sample makes the blend between samples, and between two tables, run in
        // linear colour.
        return Tabulate([&](float t) { return ClampedLinear(gradient.Evaluate(t)); });
    };
    // Set before the switch, so that a mode without a case keeps white with the Constant kind.
    low_ = high_ = Color::White();
    switch (source.mode) {
        case ColorMode::Color: low_ = ClampedLinear(source.color); break;
        case ColorMode::TwoColors:
            kind_ = Kind::TwoConstants;
            low_ = ClampedLinear(source.color);
            high_ = ClampedLinear(source.maxColor);
            break;
        case ColorMode::Gradient:
        case ColorMode::RandomColor:
            // Both modes fill the same table and differ in what looks it up: time for Table, the
            // particle's pick for PickedFromTable, where a pick of 0.25 reads sample 16 of 64.
            kind_ = source.mode == ColorMode::Gradient ? Kind::Table : Kind::PickedFromTable;
            lowTable_ = linear(source.gradient);
            break;
        case ColorMode::TwoGradients:
            kind_ = Kind::TwoTables;
            lowTable_ = linear(source.gradient);
            highTable_ = linear(source.maxGradient);
            break;
        default: break;  // An unknown mode is white.
    }
}

}  // namespace qv::effects::detail
