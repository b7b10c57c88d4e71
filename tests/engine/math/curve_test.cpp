/*
 * Checks curves and gradients against values that can be worked out by hand. A curve's keys list
 * time, value, in-tangent and out-tangent, then the two weights and the mode that says which of
 * them count. Two of the tests compare whole results bit by bit: one holds a cursor against plain
 * evaluation, the other holds IsConstant against sampled values.
 */
#include "engine/math/curve.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "engine/math/gradient.h"

namespace qv {
namespace {

TEST(Curve, TwoKeysReproduceACubic) {
    // The slope of t * t * t is 3 * t * t, so 3 at time 1 and 27 at time 3. The keys are given
    // last first, so the curve must also sort them.
    const Curve cube({{3, 27, 27, 27}, {1, 1, 3, 3}});
    for (float t = 1; t <= 3; t += 0.25f) EXPECT_NEAR(cube.Evaluate(t), t * t * t, 1e-4f);
}

TEST(Curve, WeightsCountOnlyWhereTheModeSaysSo) {
    // These control points are those of the style sheets' "ease-in", which is 0.31536 half way.
    std::vector<CurveKey> keys = {{.outWeight = 0.42f}, {.time = 1, .value = 1, .inWeight = 0}};
    // The weights are ignored here. Flat tangents at both ends make the segment symmetric, which
    // puts 0.5 in the middle.
    EXPECT_FLOAT_EQ(Curve(keys).Evaluate(0.5f), 0.5f);
    keys[0].weightedMode = WeightedMode::Out;
    keys[1].weightedMode = WeightedMode::Both;
    EXPECT_NEAR(Curve(keys).Evaluate(0.5f), 0.31536f, 1e-4f);
}

TEST(Curve, AnInfiniteTangentAtEitherEndIsAStep) {
    // The out-tangent of the segment's first key, or the in-tangent of its last.
    for (const Curve& step : {Curve({{0, 5, 0, kInfinity}, {1, 9}}), Curve({{0, 5}, {1, 9, kInfinity, 0}}),
                              Curve({{0, 5}, {1, 9, -kInfinity, 0}})}) {
        // The first key's value holds right up to the second key's time, and the sign of the
        // infinite tangent makes no difference.
        EXPECT_EQ(step.Evaluate(0.5f), 5);
        EXPECT_EQ(step.Evaluate(0.999f), 5);
        EXPECT_EQ(step.Evaluate(1), 9);
    }
}

TEST(Curve, EachEndWrapsInItsOwnWay) {
    Curve ramp = Curve::Linear(1, 0, 3, 2);
    EXPECT_EQ(ramp.Evaluate(-4), 0);
    EXPECT_EQ(ramp.Evaluate(7), 2);
    ramp.preWrapMode = WrapMode::PingPong;
    ramp.postWrapMode = WrapMode::Loop;
    // 0.5 lies half a second before the start at 1 and is mirrored to 1.5, where the ramp is 0.5.
    EXPECT_NEAR(ramp.Evaluate(0.5f), 0.5f, 1e-5f);
    // The ramp lasts two seconds, so 5.5 loops back by 4 to 1.5.
    EXPECT_NEAR(ramp.Evaluate(5.5f), 0.5f, 1e-5f);
    EXPECT_TRUE(std::isfinite(ramp.Evaluate(NAN)));
    EXPECT_EQ(Curve().Evaluate(1), 0);
}

TEST(Curve, WhereACursorStartsNeverChangesTheValue) {
    // A step, a weighted segment, two keys at one time and both ends wrapping.
    Curve curve({{0, 1, 0, kInfinity},
                 {0.5f, 3, 1, 1, 0.1f, 0.9f, WeightedMode::Both},
                 {1, -2, 0, 0, 0.2f, 0.4f, WeightedMode::Both},
                 {1, 4, 2, 2},
                 {1.5f, 0},
                 {2, 6}});
    curve.preWrapMode = WrapMode::PingPong;
    curve.postWrapMode = WrapMode::Loop;
    std::vector<float> times;
    for (int frame = -40; frame < 120; ++frame) times.push_back(frame / 15.0f);  // forward through loops
    for (int frame = 60; frame > 0; frame -= 7) times.push_back(frame / 30.0f);  // backward
    // Jumps rather than steps: the two keys at time 1 twice in a row, both ends, times that are
    // not finite, and places between keys.
    times.insert(times.end(), {1, 1, 0.5f, 2, 0, NAN, kInfinity, -kInfinity, 1.75f, 0.25f});
    // The curve has six keys, so 6 is just past the last and the larger starts are far outside.
    // None of them may change a value.
    for (const uint32_t start : {0u, 1u, 3u, 6u, 7u, 1000u, UINT32_MAX}) {
        CurveCursor cursor(curve, start);
        for (const float time : times) {
            const float expected = curve.Evaluate(time);
            // Comparing the bits tells 0 from -0 and lets a result that is not a number equal
            // itself, which == would not.
            EXPECT_EQ(std::bit_cast<uint32_t>(cursor.Evaluate(time)), std::bit_cast<uint32_t>(expected))
                << "at " << time << " from cursor " << start;
            EXPECT_LE(cursor.Next(), curve.Keys().size());
        }
    }
    const Curve empty;
    EXPECT_EQ(CurveCursor(empty, UINT32_MAX).Evaluate(1), 0);
}

TEST(Curve, OnlyACurveThatGivesOneFiniteValueAtEveryTimeIsConstant) {
    constexpr float kHuge = 3e38f;
    const float nan = std::nanf("");
    struct Row {
        const char* what;
        std::vector<CurveKey> keys;
        bool constant;
    };
    // In the step row the tangent 9 has no effect, since the infinite one before it already makes
    // the segment a step. In the row with the long span, 3e38 - -3e38 is more than a float can
    // hold.
    const Row rows[] = {
        {"one key", {{1, 2.5f}}, true},
        {"flat keys, two at one time", {{0, 2.5f}, {1, 2.5f, -0.0f, 7}, {1, 2.5f, 7, 0}, {2, 2.5f}}, true},
        {"flat but for a tangent", {{0, 2.5f}, {1, 2.5f, 0, 0.5f}, {2, 2.5f}}, false},
        {"a tangent into a step", {{0, 2.5f, 0, kInfinity}, {1, 2.5f, 9, 0}}, true},
        {"weighted flat keys", {{0, 2.5f, 0, 0, 0.9f, 0.1f, WeightedMode::Both}, {1, 2.5f}}, true},
        {"a weight that is not a number", {{0, 2.5f, 0, 0, 0.5f, nan, WeightedMode::Out}, {1, 2.5f}}, false},
        {"a span too long for a float", {{-kHuge, 2.5f}, {kHuge, 2.5f}}, false},
        {"two values", {{0, 2.5f}, {1, 3}}, false},
        {"zero", {{0, 0}, {1, 0}}, true},
        {"minus zero", {{0, -0.0f}, {1, -0.0f}}, false},
        {"no number", {{0, nan}, {1, nan}}, false},
        {"no keys", {}, false},
    };
    std::vector<float> times{-kHuge, -1, 0, 0.25f, 0.5f, 1, 1.5f, 2, 2.75f, kHuge, nan, kInfinity, -kInfinity};
    for (const Row& row : rows) {
        for (const WrapMode wrap : {WrapMode::ClampForever, WrapMode::Loop, WrapMode::PingPong}) {
            Curve curve(row.keys);
            curve.preWrapMode = curve.postWrapMode = wrap;
            const float first = row.keys.empty() ? 0 : row.keys.front().value;
            // Works out from samples whether the row's curve really holds one finite value, so
            // that the expectations in the table are checked too.
            bool holds = std::isfinite(first);
            for (const float time : times) {
                holds = holds && std::bit_cast<uint32_t>(curve.Evaluate(time)) == std::bit_cast<uint32_t>(first);
            }
            EXPECT_EQ(curve.IsConstant(), row.constant) << row.what;
            // A curve without keys gives 0 at the sampled times and yet does not count as
            // constant, hence the extra condition.
            EXPECT_EQ(row.constant, holds && !row.keys.empty()) << row.what << ": what the curve gives";
        }
    }
}

TEST(Curve, AddedKeysAreSortedSmoothedAndUnique) {
    Curve curve = Curve::Linear(0, 0, 2, 4);
    EXPECT_EQ(curve.AddKey(1, 1), 1);
    // The slopes on either side of the new key are 1 and 3, and their mean is 2. The last key has
    // one neighbour, so its tangent becomes the slope to it, (4 - 1) / (2 - 1) = 3.
    EXPECT_EQ(curve.Keys()[1].inTangent, 2);
    EXPECT_EQ(curve.Keys()[2].inTangent, 3);

    const Curve before = curve;
    // A taken time, a time that is not a number and a move onto another key's time are refused
    // with -1, and the curve stays as it was.
    EXPECT_EQ(curve.AddKey(1, 7), -1);
    EXPECT_EQ(curve.AddKey(NAN, 7), -1);
    EXPECT_EQ(curve.MoveKey(0, {.time = 2}), -1);
    EXPECT_EQ(curve, before);
    // Moved past the other two, the first key ends up at index 2.
    EXPECT_EQ(curve.MoveKey(0, {.time = 5}), 2);
}

TEST(Gradient, BlendsOrHoldsUnsortedKeys) {
    Gradient gradient{{{Color::Blue(), 0.75f}, {Color::Red(), 0.25f}}, {{0, 0}, {1, 1}}};
    EXPECT_EQ(gradient.Evaluate(0.5f), Color(0.5f, 0, 0.5f, 0.5f));
    EXPECT_EQ(gradient.Evaluate(0), Color::Red().WithAlpha(0));
    EXPECT_EQ(gradient.Evaluate(2), Color::Blue());
    gradient.mode = GradientMode::Fixed;
    // A fixed gradient takes the next key's value: after 0.3 come blue at 0.75 and the alpha of 1
    // at time 1.
    EXPECT_EQ(gradient.Evaluate(0.3f), Color::Blue());
}

}  // namespace
}  // namespace qv
