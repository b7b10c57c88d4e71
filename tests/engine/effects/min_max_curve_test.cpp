/*
 * Checks that curves and gradients give the right value in each mode, from a time and a random
 * pick between 0 and 1. Each curve case runs twice, once evaluated directly and once through its
 * baked table, so the two cannot drift apart unnoticed.
 */
#include "engine/effects/min_max_curve.h"

#include <gtest/gtest.h>

#include "engine/effects/baked_values.h"

namespace qv::effects {
namespace {

TEST(MinMaxCurve, EachModeGivesItsValueAndTheTablesAgree) {
    const Curve rising = Curve::Linear(0, 0, 1, 2);
    const Curve falling = Curve::Linear(0, 4, 1, 0);
    struct Case {
        MinMaxCurve curve;
        float time;
        float pick;
        float expected;
    };
    // The fifth case traces as follows: at 0.5 rising gives 1 and falling 2, the pick of 0.5 lands
    // on 1.5, and the multiplier halves it to 0.75. With swapped bounds, 6 + 0.25 x (2 - 6) = 5.
    // An unknown mode gives 0, not its constant.
    for (const auto& [curve, time, pick, expected] : {
             Case{MinMaxCurve::Constant(3), 0.7f, 0.9f, 3},
             Case{MinMaxCurve::OfCurve(5, rising), 0.25f, 0.9f, 2.5f},
             Case{MinMaxCurve::Between(2, 6), 0.5f, 0.25f, 3},
             Case{MinMaxCurve::Between(6, 2), 0.5f, 0.25f, 5},  // The minimum may exceed the maximum.
             Case{MinMaxCurve::BetweenCurves(0.5f, rising, falling), 0.5f, 0.5f, 0.75f},
             Case{{.mode = static_cast<CurveMode>(7), .constant = 3}, 0.5f, 0.5f, 0},
         }) {
        EXPECT_FLOAT_EQ(curve.Evaluate(time, pick), expected) << static_cast<int>(curve.mode);
        // The table is allowed a small error that direct evaluation is not.
        EXPECT_NEAR(detail::BakedCurve(curve).At(time, pick), expected, 1e-5f) << static_cast<int>(curve.mode);
    }
}

TEST(MinMaxGradient, EachModeGivesItsColourAndAGradientWithoutKeysIsWhite) {
    const Gradient redToBlue{.colorKeys = {{Color::Red(), 0}, {Color::Blue(), 1}}};
    const Gradient bare{{}, {}};
    EXPECT_EQ(MinMaxGradient::Of(bare).Evaluate(0.3f), Color::White());
    EXPECT_EQ(MinMaxGradient::Constant(Color::Green()).Evaluate(0.3f, 0.9f), Color::Green());
    EXPECT_EQ(MinMaxGradient::Of(redToBlue).Evaluate(1), Color::Blue());
    EXPECT_EQ((MinMaxGradient{.mode = ColorMode::TwoColors, .color = Color::Black(), .maxColor = Color::White()})
                  .Evaluate(0, 0.5f),
              Color(0.5f, 0.5f, 0.5f, 1));
    // At time 0 one gradient is red and the keyless one white, so halfway between them is (1, 0.5,
    // 0.5).
    EXPECT_EQ(
        (MinMaxGradient{.mode = ColorMode::TwoGradients, .gradient = redToBlue, .maxGradient = bare}).Evaluate(0, 0.5f),
        Color(1, 0.5f, 0.5f, 1));
    // Time 0 alone would give red; the pick of 1 reaches the blue end.
    EXPECT_EQ((MinMaxGradient{.mode = ColorMode::RandomColor, .gradient = redToBlue}).Evaluate(0, 1), Color::Blue())
        << "the pick chooses the place";
    // An unknown mode falls back to white and ignores the red stored with it.
    EXPECT_EQ((MinMaxGradient{.mode = static_cast<ColorMode>(5), .color = Color::Red()}).Evaluate(0), Color::White());
    EXPECT_EQ(detail::BakedGradient(MinMaxGradient::Constant({255, 255, 255, 1})).At(0, 0), Color::White())
        << "stored full colours of 255 are clamped";
}

}  // namespace
}  // namespace qv::effects
