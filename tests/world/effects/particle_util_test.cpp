/*
 * Checks the value helpers behind particle settings: equality, conversion to the engine's
 * MinMaxCurve, deep copies, spreading one value over three axes, and filling in what a value
 * lacks. A case builds a switch record, passes it to a static ParticleUtil function and looks at
 * the result in two ways: comparing pointers tells whether curves are shared or new, and KeysOf
 * tells whether their content survived. The cases share no state, so they can run in any order.
 */
#include <gmock/gmock.h>

#include "core/scene_format/legacy/particle_effect_records.h"
#include "world/effects/particle_util.h"

namespace qv {
namespace {

using effects::CurveMode;
using effects::MinMaxCurve;

// Each call makes a new object, so two calls with the same numbers give equal keys behind
// different pointers.
SharedCurve CurveThrough(float time, float value) {
    auto curve = std::make_shared<Curve>();
    curve->AddKey(time, value);
    return curve;
}

// The values 1, 2 and 3 differ by axis, so a check at index 1 or 2 notices mixed up axes or one
// curve used three times.
AxisCurves ThreeCurves() {
    return std::make_shared<std::vector<SharedCurve>>(
        std::vector<SharedCurve>{CurveThrough(0, 1), CurveThrough(0, 2), CurveThrough(0, 3)});
}

/// The (time, value) pairs of a curve.
std::vector<std::pair<float, float>> KeysOf(const SharedCurve& curve) {
    // The pointer is followed without a check, so a test has to know that the curve exists before
    // it asks for the keys.
    std::vector<std::pair<float, float>> keys;
    for (const CurveKey& key : curve->Keys()) keys.emplace_back(key.time, key.value);
    return keys;
}

// The keys expected where a helper fills in a curve that the input lacks: one key at time 0 with
// value 1. Completion of an unknown mode is the exception and gives no keys at all.
const std::vector<std::pair<float, float>> kUnitKey{{0.0f, 1.0f}};

TEST(ParticleUtil, CurvesCompareByIdentityAndMultipliersByTheirOwnRule) {
    const SharedCurve curve = CurveThrough(0.5f, 2);
    // The fields go by position: mode, first constant, first curve, second constant, second curve,
    // multiplier. The other literals of this type follow the same order.
    const ParticleFourValueSwitch a{ParticleValueFullType::Curve, 1, curve, 2, nullptr, 3};
    // The copy shares the curve's pointer, which is why the two are equal until the pointer is
    // replaced.
    ParticleFourValueSwitch b = a;
    EXPECT_TRUE(ParticleUtil::Equals(a, b));
    b.OneCurve = CurveThrough(0.5f, 2);  // the same keys in another curve
    EXPECT_FALSE(ParticleUtil::Equals(a, b));

    // Lists of different lengths, or a missing or empty one, count as equal; lists of one length compare each entry.
    const auto withMultipliers = [](std::optional<std::vector<float>> multipliers) {
        // The other fields keep their defaults, so the multipliers alone decide the outcome.
        ParticleFourVector3Switch value;
        value.CurveMultipliers = std::move(multipliers);
        return value;
    };
    const auto full = withMultipliers(std::vector<float>{1, 2, 3});
    EXPECT_TRUE(ParticleUtil::Equals(full, withMultipliers(std::vector<float>{1, 2})));
    EXPECT_TRUE(ParticleUtil::Equals(full, withMultipliers(std::nullopt)));
    EXPECT_TRUE(ParticleUtil::Equals(full, withMultipliers(std::vector<float>{})));
    // The rule is not transitive: {1, 2} equals both {1, 2, 3} and {1, 2, 4}, yet those two
    // differ. Equality here can't be used to group values.
    EXPECT_FALSE(ParticleUtil::Equals(full, withMultipliers(std::vector<float>{1, 2, 4})));
    ParticleNoLableMinorityVector3Switch minority;
    minority.CurveMultiplier = std::vector<float>{1, 2, 3};
    ParticleNoLableMinorityVector3Switch other = minority;
    other.CurveMultiplier = std::vector<float>{1, 2, 4};
    EXPECT_FALSE(ParticleUtil::Equals(minority, other));

    // The paired containers compare their first field, their label and both nested containers.
    legacy::ParticleSizeValueAndVector3Switch size;
    size.fourValue = a;
    // The copy shares the curve of the first, so each change that follows is the only difference
    // at the time of its check.
    legacy::ParticleSizeValueAndVector3Switch sizeToo = size;
    EXPECT_TRUE(ParticleUtil::Equals(size, sizeToo));
    sizeToo.sizeMode = ParticleSizeModeType::SeparateAxesSize;
    EXPECT_FALSE(ParticleUtil::Equals(size, sizeToo));
    sizeToo = size;
    sizeToo.fourValue.OneCurve = CurveThrough(0.5f, 2);
    EXPECT_FALSE(ParticleUtil::Equals(size, sizeToo));
    legacy::ParticleNewBurstsViewItem burst;
    legacy::ParticleNewBurstsViewItem burstToo = burst;
    EXPECT_TRUE(ParticleUtil::Equals(burst, burstToo));
    burstToo.burstsItem.MaxCount = 3;
    EXPECT_FALSE(ParticleUtil::Equals(burst, burstToo));
}

// Degrees become radians, so 90 turns into 1.5707964, half of pi. For a curve the multiplier
// carries that factor; scaling the keys as well would apply it twice.
TEST(ParticleUtil, DegreesScaleConstantsAndMultipliersButNeverCurveKeys) {
    const SharedCurve curve = CurveThrough(0, 4);
    EXPECT_EQ(ParticleUtil::GetMinMaxCurveForParticleFourValueSwitch(
                  {ParticleValueFullType::Constant, 90, nullptr, 0, nullptr, 0}, true),
              MinMaxCurve::Constant(1.5707964f));
    // Curve mode takes its scale from the last field, 90. The first constant is 0 here, so using
    // it by mistake would give a multiplier of 0.
    const MinMaxCurve bent = ParticleUtil::GetMinMaxCurveForParticleFourValueSwitch(
        {ParticleValueFullType::Curve, 0, curve, 0, nullptr, 90}, true);
    EXPECT_EQ(bent.multiplier, 1.5707964f);
    EXPECT_EQ(bent.curve, *curve);
    EXPECT_EQ(ParticleUtil::GetMinMaxCurveForParticleFourValueSwitch(
                  {ParticleValueFullType::RandomBetweenTwoConstants, 1, nullptr, 2, nullptr, 0}, false),
              MinMaxCurve::Between(1, 2));
    // The input has constants, curves and a multiplier, and the result is still a constant 0:
    // nothing of a value with an unknown mode gets through.
    EXPECT_EQ(ParticleUtil::GetMinMaxCurveForParticleFourValueSwitch(
                  {static_cast<ParticleValueFullType>(7), 5, curve, 6, curve, 7}, false),
              MinMaxCurve::Constant(0));
}

TEST(ParticleUtil, PerAxisConstantsSwapOnRequestAndAnUnknownModeGivesZero) {
    ParticleFourVector3Switch value;
    value.PaticleSimpleType = ParticleValueFullType::RandomBetweenTwoConstants;
    value.Vector3One = {1, 2, 3};
    value.Vector3Two = {4, 5, 6};
    // The last argument exchanges the two ends. For x the constants are 1 and 4, which gives
    // Between(4, 1) here and Between(1, 4) without the swap.
    const auto swapped = ParticleUtil::GetMinMaxCurvesForParticleFourVector3Switch(value, false, true);
    ASSERT_TRUE(swapped);
    EXPECT_EQ((*swapped)[0], MinMaxCurve::Between(4, 1));
    EXPECT_EQ((*swapped)[2], MinMaxCurve::Between(6, 3));
    const auto plain = ParticleUtil::GetMinMaxCurvesForParticleFourVector3Switch(value, false, false);
    EXPECT_EQ((*plain)[0], MinMaxCurve::Between(1, 4));

    value.PaticleSimpleType = ParticleValueFullType::Curve;
    value.OneCurve = ThreeCurves();
    // The degree flag is on in the next call, so the z multiplier of 180 comes out as 3.1415927.
    value.CurveMultipliers = std::vector<float>{1, 2, 180};
    const auto curves = ParticleUtil::GetMinMaxCurvesForParticleFourVector3Switch(value, true, false);
    ASSERT_TRUE(curves);
    EXPECT_EQ((*curves)[1].curve, *(*value.OneCurve)[1]);
    EXPECT_FLOAT_EQ((*curves)[2].multiplier, 3.1415927f);

    // Vectors, curves and multipliers are still set from the steps before, so zero on each axis
    // shows that the mode alone decides. The result is present and not an empty optional.
    value.PaticleSimpleType = static_cast<ParticleValueFullType>(7);
    const auto unknown = ParticleUtil::GetMinMaxCurvesForParticleFourVector3Switch(value, false, false);
    ASSERT_TRUE(unknown);
    for (const MinMaxCurve& axis : *unknown) EXPECT_EQ(axis, MinMaxCurve::Constant(0));
}

TEST(ParticleUtil, ClonesMakeNewCurvesAndGradients) {
    ParticleFourVector3Switch axes;
    axes.OneCurve = ThreeCurves();
    (*axes.OneCurve)[1] = nullptr;
    const ParticleFourVector3Switch copy = ParticleUtil::Clone(axes);
    ASSERT_TRUE(copy.OneCurve);
    // The copy is new at both levels, the list and the curves in it. If either were shared, an
    // edit of the copy would change the original too.
    EXPECT_NE(copy.OneCurve, axes.OneCurve);
    EXPECT_NE((*copy.OneCurve)[0], (*axes.OneCurve)[0]);
    EXPECT_EQ(KeysOf((*copy.OneCurve)[2]), (std::vector<std::pair<float, float>>{{0.0f, 3.0f}}));
    ASSERT_TRUE((*copy.OneCurve)[1]);  // a missing curve becomes an empty one
    EXPECT_TRUE((*copy.OneCurve)[1]->Empty());
    // A missing list stays missing, unlike a missing curve inside a list.
    EXPECT_FALSE(copy.TwoCurve);

    auto gradient = std::make_shared<ColorGradient>(ColorGradient{
        .colorKeys = std::vector<GradientColorItem>{{Color(1, 0, 0, 1), 0}},
        .alphaKeys = std::vector<GradientAlphaItem>{{1, 0}},
    });
    const ParticleTwoGradientSwitch two =
        ParticleUtil::Clone(ParticleTwoGradientSwitch{ParticleGradientType::Gradient, gradient, nullptr});
    // The pair fills a missing gradient with one that has no key lists, while the five colour form
    // further down leaves it null. Code that reads the clones has to expect this difference.
    ASSERT_TRUE(two.colorOne && two.colorTwo);
    EXPECT_NE(two.colorOne, gradient);
    EXPECT_EQ(two.colorOne->colorKeys->size(), 1u);
    EXPECT_FALSE(two.colorTwo->colorKeys || two.colorTwo->alphaKeys);
    const ParticleFiveColorSwitch five = ParticleUtil::Clone(
        ParticleFiveColorSwitch{ParticleAllColorType::Gradient, {}, gradient, {}, nullptr, nullptr});
    EXPECT_NE(five.colorOne, gradient);
    EXPECT_FALSE(five.colorTwo);
}

TEST(ParticleUtil, SingleToVecSpreadsTheValueOverTheAxes) {
    const SharedCurve curve = CurveThrough(0.25f, 3);
    // A multiplier of 0 or below counts as 1.
    const ParticleFourVector3Switch constant =
        ParticleUtil::SingleToVec({ParticleValueFullType::Constant, 5, nullptr, 0, nullptr, -2}, true);
    EXPECT_EQ(constant.PaticleSimpleType, ParticleValueFullType::Constant);
    // With the second argument true the value goes to z alone, so 5 gives (0, 0, 5); with false it
    // goes to all three axes.
    EXPECT_EQ(constant.Vector3One, Vector3(0, 0, 5));
    EXPECT_EQ(constant.Vector3Two, Vector3(0, 0, 5));
    // The multiplier fills all three axes even though the constant went to z alone.
    EXPECT_EQ(constant.CurveMultipliers, (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(constant.valueLable, std::string());
    ASSERT_TRUE(constant.OneCurve && constant.OneCurve->size() == 3);
    // Both sides hold one list here, so a change through one shows in the other.
    EXPECT_EQ(constant.OneCurve, constant.TwoCurve);
    EXPECT_EQ(KeysOf((*constant.OneCurve)[2]), kUnitKey);

    const ParticleFourVector3Switch bent =
        ParticleUtil::SingleToVec({ParticleValueFullType::Curve, 5, curve, 0, nullptr, 2}, false);
    // In curve mode the vectors take the multiplier, 2, and not the constant, 5.
    EXPECT_EQ(bent.Vector3One, Vector3(2, 2, 2));
    EXPECT_NE((*bent.OneCurve)[0], curve);
    EXPECT_EQ(KeysOf((*bent.OneCurve)[0]), KeysOf(curve));
    EXPECT_EQ(ParticleUtil::SingleToVec({ParticleValueFullType::Curve, 5, curve, 0, nullptr, 2}, true).Vector3One,
              Vector3(0, 0, 2));

    const ParticleFourVector3Switch between =
        ParticleUtil::SingleToVec({ParticleValueFullType::RandomBetweenTwoConstants, 1, nullptr, 4, nullptr, 0}, false);
    // Between two constants each vector takes its own, 1 and 4, and the multiplier of 0 has no
    // part in them.
    EXPECT_EQ(between.Vector3One, Vector3(1, 1, 1));
    EXPECT_EQ(between.Vector3Two, Vector3(4, 4, 4));

    // Mode 9 is rewritten to RandomBetweenTwoCurves, where the conversion to MinMaxCurve would
    // give zero. Each side then gets its own list, a copy of the given curve and the unit key for
    // the missing one, and the vectors take the multiplier, 3.
    const ParticleFourVector3Switch unknown =
        ParticleUtil::SingleToVec({static_cast<ParticleValueFullType>(9), 1, curve, 4, nullptr, 3}, false);
    EXPECT_EQ(unknown.PaticleSimpleType, ParticleValueFullType::RandomBetweenTwoCurves);
    EXPECT_NE(unknown.OneCurve, unknown.TwoCurve);
    EXPECT_EQ(KeysOf((*unknown.OneCurve)[1]), KeysOf(curve));
    EXPECT_EQ(KeysOf((*unknown.TwoCurve)[1]), kUnitKey);
    EXPECT_EQ(unknown.Vector3Two, Vector3(3, 3, 3));
}

TEST(ParticleUtil, MinoritySingleToVecCarriesTheMultiplierAndNotTheConstants) {
    const SharedCurve curve = CurveThrough(1, 2);
    const ParticleNoLableMinorityVector3Switch bent =
        ParticleUtil::MinoritySingleToVec({ParticleMinorityValueType::Curve, curve, nullptr, {7, 8}, 0});
    EXPECT_EQ(bent.PaticleMinorityType, ParticleMinorityValueType::Curve);
    // The multiplier of 0 counts as 1 and fills the vector; the constants 7 and 8 are not used for
    // it.
    EXPECT_EQ(bent.Vector3One, Vector3(1, 1, 1));
    EXPECT_EQ(bent.CurveMultiplier, (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(bent.OneCurve, bent.TwoCurve);
    EXPECT_EQ(KeysOf((*bent.OneCurve)[2]), KeysOf(curve));

    const ParticleNoLableMinorityVector3Switch two =
        ParticleUtil::MinoritySingleToVec({ParticleMinorityValueType::RandomBetweenTwoCurves, nullptr, curve, {}, 4});
    EXPECT_EQ(two.Vector3Two, Vector3(4, 4, 4));
    // Each side is filled in by itself: the missing first curve becomes the unit key while the
    // second is copied.
    EXPECT_EQ(KeysOf((*two.OneCurve)[0]), kUnitKey);
    EXPECT_EQ(KeysOf((*two.TwoCurve)[0]), KeysOf(curve));
}

TEST(ParticleUtil, CompletionFillsInBothCurvesAndExchangesConstantAndMultiplier) {
    const ParticleFourValueSwitch constant =
        ParticleUtil::CompletionParticleFourValueSwitch({ParticleValueFullType::Constant, 5, nullptr, 9, nullptr, 2});
    // From the constants 5 and 9 and the multiplier 2, constant mode keeps only the 5, which also
    // becomes the second constant and the multiplier.
    EXPECT_EQ(constant.TwoValue, 5);
    EXPECT_EQ(constant.CurveMultiplier, 5);
    ASSERT_TRUE(constant.OneCurve && constant.TwoCurve);
    // These are two separate curves, whereas SingleToVec shares one list between both sides in
    // constant mode.
    EXPECT_NE(constant.OneCurve, constant.TwoCurve);
    EXPECT_EQ(KeysOf(constant.TwoCurve), kUnitKey);

    const SharedCurve curve = CurveThrough(0.5f, 6);
    const ParticleFourValueSwitch bent =
        ParticleUtil::CompletionParticleFourValueSwitch({ParticleValueFullType::Curve, 5, curve, 9, nullptr, 2});
    // In curve mode the numbers change places: the multiplier, 2, becomes both constants and the
    // first constant, 5, becomes the multiplier.
    EXPECT_EQ(bent.OneValue, 2);
    EXPECT_EQ(bent.TwoValue, 2);
    EXPECT_EQ(bent.CurveMultiplier, 5);
    // One new copy serves both sides, so an edit of one is seen in the other but not in the input.
    EXPECT_EQ(bent.OneCurve, bent.TwoCurve);
    EXPECT_NE(bent.OneCurve, curve);
    EXPECT_EQ(KeysOf(bent.OneCurve), KeysOf(curve));

    const ParticleFourValueSwitch between = ParticleUtil::CompletionParticleFourValueSwitch(
        {ParticleValueFullType::RandomBetweenTwoConstants, 5, nullptr, 9, nullptr, 2});
    // This mode has a real second constant, so 9 stays, while the multiplier is still replaced by
    // the first constant.
    EXPECT_EQ(between.TwoValue, 9);
    EXPECT_EQ(between.CurveMultiplier, 5);

    // An unknown mode keeps its number; a missing curve gives one without keys instead of failing.
    const ParticleFourValueSwitch unknown = ParticleUtil::CompletionParticleFourValueSwitch(
        {static_cast<ParticleValueFullType>(6), 5, curve, 9, nullptr, 2});
    EXPECT_EQ(unknown.PaticleFullType, static_cast<ParticleValueFullType>(6));
    // The exchange happens as in curve mode, so the first constant is the old multiplier.
    EXPECT_EQ(unknown.OneValue, 2);
    EXPECT_EQ(KeysOf(unknown.OneCurve), KeysOf(curve));
    ASSERT_TRUE(unknown.TwoCurve);
    EXPECT_TRUE(unknown.TwoCurve->Empty());
}

}  // namespace
}  // namespace qv
