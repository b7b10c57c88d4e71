/*
 * Checks the tangents, weights and modes that keys receive when a segment of a curve is shaped.
 * SetKeyframeTangent works on the segment that starts at the given key, so the checks read the out
 * side of that key and the in side of the next. It accepts a KeyframeCurve as well as a Curve,
 * while ShapeCurve builds a Curve from stored keys with a mode byte each.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "characters/avatar/animation/keyframe_tangents.h"

namespace qv::AnimationUtil {
namespace {

KeyframeCurve Keys(std::initializer_list<std::pair<float, float>> points) {
    KeyframeCurve curve;
    for (const auto& [time, value] : points) curve.push_back({.key = {.time = time, .value = value}});
    return curve;
}

TEST(KeyframeTangents, ShapeTheSegmentAfterAKey) {
    KeyframeCurve linear = Keys({{0, 0}, {1, 2}});
    // The slope (2 - 0) / (1 - 0) = 2 goes to both ends of the segment, together with the linear
    // mode and the broken flag.
    SetKeyframeTangent(linear, 0, 0, kTangentModeLinear);
    EXPECT_FLOAT_EQ(linear[0].key.outTangent, 2);
    EXPECT_FLOAT_EQ(linear[1].key.inTangent, 2);
    EXPECT_EQ(GetKeyRightTangentMode(linear[0]), kTangentModeLinear);
    EXPECT_EQ(GetKeyLeftTangentMode(linear[1]), kTangentModeLinear);
    EXPECT_TRUE(GetKeyBroken(linear[0]) && GetKeyBroken(linear[1]));

    KeyframeCurve eased = Keys({{0, 0}, {1, 2}});
    // The curve leaves at 4, twice the segment's slope of 2, and arrives flat at the next key. The
    // mode kept on the key is the free one, not the one passed in.
    SetKeyframeTangent(eased, 0, static_cast<int32_t>(WeightedMode::Out), kTangentModeClampedAuto);
    EXPECT_FLOAT_EQ(eased[0].key.outTangent, 4);
    EXPECT_FLOAT_EQ(eased[0].key.inWeight, 0);
    EXPECT_FLOAT_EQ(eased[1].key.inTangent, 0);
    EXPECT_FLOAT_EQ(eased[1].key.inWeight, 0);
    EXPECT_EQ(GetKeyRightTangentMode(eased[0]), kTangentModeFree);

    KeyframeCurve step = Keys({{0, 0}, {1, 2}});
    // A constant segment gains a key halfway, at time 0.5, with the value of the segment's end.
    // The former key 1 thereby becomes key 2, so an index taken before the call may no longer fit.
    SetKeyframeTangent(step, 0, static_cast<int32_t>(WeightedMode::Both), kTangentModeConstant);
    ASSERT_EQ(step.size(), 3u);
    EXPECT_FLOAT_EQ(step[1].key.time, 0.5f);
    EXPECT_FLOAT_EQ(step[1].key.value, 2);
    EXPECT_TRUE(std::isinf(step[1].key.inTangent) && std::isinf(step[1].key.outTangent));
    EXPECT_TRUE(std::isinf(step[0].key.outTangent));

    KeyframeCurve untouched = Keys({{0, 0}, {1, 2}});
    SetKeyframeTangent(untouched, 0, 0, 0);
    EXPECT_EQ(untouched[0].tangentMode, 0);
    EXPECT_EQ(untouched[0].key, (CurveKey{.time = 0, .value = 0}));
}

TEST(KeyframeTangents, AutomaticTangentsOfAnInnerKey) {
    KeyframeCurve spline = Keys({{0, 0}, {1, 1}, {2, 3}});
    // The slopes beside the key are 1 and 2. The expected 1.25 equals 0.75 * 1 + 0.25 * 2, which
    // leans towards the earlier segment; the plain mean would be 1.5.
    RecalculateSplineSlope(spline, 1, 0.5f);
    EXPECT_FLOAT_EQ(spline[1].key.inTangent, 1.25f);
    EXPECT_FLOAT_EQ(spline[1].key.outWeight, DefaultWeight);

    KeyframeCurve peak = Keys({{0, 0}, {1, 2}, {2, 0}});
    // The key lies above both neighbours, so its tangents are flat. The weighting of the spline
    // case would give 0.75 * 2 + 0.25 * -2 = 1 and carry the curve above the peak.
    RecalculateAutoKey(peak, 1, 0.5f);
    EXPECT_EQ(peak[1].key.inTangent, 0);
    EXPECT_EQ(peak[1].key.outTangent, 0);
}

TEST(KeyframeTangents, StoredKeysKeepTheModesThatTheirNeighboursDoNotSet) {
    // The middle key's right side is automatic: once the first segment is made linear, its tangents follow the spline
    // of its neighbours, and the free segment after it leaves its out tangent so.
    const std::vector<std::pair<CurveKey, uint8_t>> stored{
        {{.time = 0, .value = 0}, kTangentModeLinear},
        {{.time = 1, .value = 1}, kTangentModeAuto << 5},
        {{.time = 2, .value = 3}, kTangentModeFree},
    };
    // The two sides of the middle key end up different: 1 is the slope of the linear first
    // segment, and 1.25 is the spline slope of the same three points as in the test above.
    const Curve shaped = ShapeCurve(stored);
    ASSERT_EQ(shaped.Keys().size(), 3u);
    EXPECT_FLOAT_EQ(shaped.Keys()[0].outTangent, 1);
    EXPECT_FLOAT_EQ(shaped.Keys()[1].inTangent, 1);
    EXPECT_FLOAT_EQ(shaped.Keys()[1].outTangent, 1.25f);
}

TEST(KeyframeTangents, AScriptsCurveIsShapedInPlace) {
    Curve curve({{.time = 0, .value = 0}, {.time = 1, .value = 2}});
    // Shaping adds a key to this very curve, and the wrap mode set here must survive that.
    curve.postWrapMode = WrapMode::Loop;
    SetKeyframeTangent(curve, 0, static_cast<int32_t>(WeightedMode::Both), kTangentModeConstant);
    ASSERT_EQ(curve.Keys().size(), 3u);
    EXPECT_FLOAT_EQ(curve.Keys()[1].time, 0.5f);
    EXPECT_TRUE(std::isinf(curve.Keys()[0].outTangent));
    EXPECT_FLOAT_EQ(curve.Evaluate(0.25f), 0);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.75f), 2);
    EXPECT_EQ(curve.postWrapMode, WrapMode::Loop);

    Curve linear({{.time = 0, .value = 0}, {.time = 1, .value = 2}});
    SetKeyframeTangent(linear, 0, 0, kTangentModeLinear);
    EXPECT_FLOAT_EQ(linear.Evaluate(0.25f), 0.5f);

    Curve empty;
    // There is no key 0 to shape, and the call must not add one.
    SetKeyframeTangent(empty, 0, 0, kTangentModeLinear);
    EXPECT_TRUE(empty.Empty());
}

}  // namespace
}  // namespace qv::AnimationUtil
