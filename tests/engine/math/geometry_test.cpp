/*
 * Checks the scalar, rotation, matrix, bounds and colour functions against results worked out by
 * hand, with much weight on edge cases such as zero vectors, poles, overflow and values that are
 * not numbers. Directions and points go through Near, which allows for rounding. Rotations are
 * mostly compared by what they do to a direction or by the angle between them, since different
 * numbers can describe the same rotation.
 */
#include <gtest/gtest.h>

#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/ray.h"

namespace qv {
namespace {

testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    // A distance that is not a number fails this comparison, so such a vector is never near.
    if (Vector3::Distance(actual, expected) <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << actual.x << ", " << actual.y << ", " << actual.z;
}

TEST(Scalar, ConversionsToIntegersSaturateAndRoundHalvesToEven) {
    EXPECT_EQ(TruncateToInt(NAN), 0);
    EXPECT_EQ(TruncateToInt(3e9), INT32_MAX);
    EXPECT_EQ(TruncateToInt(-kInfinity), INT32_MIN);
    EXPECT_EQ(TruncateToInt(-2.9), -2);
    // 2 to the power of 63 is one more than the largest int64_t, so a plain cast would be
    // undefined.
    EXPECT_EQ(SaturatingCast<int64_t>(0x1p63), INT64_MAX);
    EXPECT_EQ(SaturatingCast<uint8_t>(-1), 0);
    EXPECT_EQ(RoundToInt(2.5), 2);
    EXPECT_EQ(RoundToInt(-3.5), -4);
}

TEST(Scalar, AnglesGoTheShortWayRound) {
    EXPECT_EQ(DeltaAngle(350, 10), 20);
    // From 10 to 350 the short way is -20, and half of that leads to 0 rather than to 180.
    EXPECT_EQ(LerpAngle(10, 350, 0.5f), 0);
    EXPECT_EQ(NormalizeAngle(-90), 270);
    // -1e-7 + 360 rounds to 360 as a float, which is a full turn and has to come out as 0.
    EXPECT_EQ(NormalizeAngle(-1e-7f), 0);
}

TEST(Scalar, SmoothDampFollowsTheCriticallyDampedSpringAtAnyFrameRate) {
    for (const int steps : {5, 200}) {
        float position = 0, velocity = 0;
        for (int i = 0; i < steps; ++i) position = SmoothDamp(position, 10, velocity, 1, 1.0f / steps);
        // The exact position after one second, 10 - 30 * exp(-2), or about 5.94. Five long steps
        // and 200 short ones both have to arrive there.
        EXPECT_NEAR(position, 10 - 10 * (1 + 2) * std::exp(-2.0f), 1e-3f);
    }
    // So fast a start would carry the value far past 1 within the step; it has to stop at the
    // target.
    float velocity = 1000;
    EXPECT_EQ(SmoothDamp(0, 1, velocity, 1, 0.1f), 1);
}

TEST(Quaternion, EulerAnglesAreLeftHandedAndAppliedZThenXThenY) {
    EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right()));
    EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down()));
    // Z goes first and turns right into up, then X turns up into forward. In the other order, X
    // would leave right as it is and Z would turn it into up.
    EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 90) * Vector3::Right(), Vector3::Forward()));
    EXPECT_TRUE(Near(Quaternion::Euler(90, 90, 0) * Vector3::Up(), Vector3::Right()));
    EXPECT_TRUE(Near(Quaternion::Euler(-30, -45, 400).EulerAngles(), {330, 315, 40}));
    EXPECT_TRUE(Near(Quaternion::Euler(0, 123, 0).EulerAngles(), {0, 123, 0}));
}

TEST(Quaternion, EulerAnglesReadBackAsTheSameRotationEvenAtThePoles) {
    for (const float pitch : {0.0f, 45.0f, 89.99f, 90.0f, 135.0f, 270.0f}) {
        for (float yaw = 0; yaw < 360; yaw += 50) {
            const Quaternion rotation = Quaternion::Euler(pitch, yaw, 200 - yaw * 2);
            const Vector3 angles = rotation.EulerAngles();
            // Beyond a pitch of 90, and at the poles, other angles can describe the same rotation,
            // so the rotations are compared and not the angles.
            EXPECT_LT(Quaternion::Angle(rotation, Quaternion::Euler(angles)), 0.01f) << pitch << ' ' << yaw;
            EXPECT_TRUE(Bounds::FromMinMax({}, Vector3::One() * 359.999f).Contains(angles));
        }
    }
}

TEST(Quaternion, AimingIsDefinedForZeroParallelAndOppositeDirections) {
    // Up and down are parallel and opposite to the up direction that both functions work with
    // here, where a cross product with it is zero.
    for (const Vector3 to : {Vector3{1, 2, -3}, Vector3::Up(), Vector3::Down(), Vector3::Back()}) {
        EXPECT_TRUE(Near(Quaternion::LookRotation(to) * Vector3::Forward(), to.Normalized()));
        EXPECT_TRUE(Near(Quaternion::FromToRotation(Vector3::Up(), to) * Vector3::Up(), to.Normalized()));
    }
    EXPECT_NEAR((Quaternion::LookRotation({1, 2, -3}) * Vector3::Right()).y, 0, 1e-6f);
    EXPECT_EQ(Quaternion::LookRotation({}), Quaternion::Identity());
    EXPECT_EQ(Quaternion::FromToRotation({}, Vector3::Up()), Quaternion::Identity());
    EXPECT_EQ(Quaternion(0, 180, 0, 0).Normalized(), Quaternion(0, 1, 0, 0));
    EXPECT_EQ(Quaternion(0, 0, 0, 0).Normalized(), Quaternion::Identity());
}

TEST(Quaternion, SlerpTakesTheShortWayAndCanGoBeyondItsEnds) {
    const Quaternion from = Quaternion::Euler(0, 350, 0);
    const Quaternion to = Quaternion::Euler(0, 30, 0);
    EXPECT_NEAR(Quaternion::Slerp(from, to, 0.5f).EulerAngles().y, 10, 1e-3f);
    EXPECT_NEAR(Quaternion::Slerp(from, to, 2).EulerAngles().y, 30, 1e-3f);
    // The short way from 350 to 30 is 40 degrees. Twice that is 350 + 80 = 430, or 70, whereas the
    // clamped call above stops at 30.
    EXPECT_NEAR(Quaternion::SlerpUnclamped(from, to, 2).EulerAngles().y, 70, 1e-3f);
    EXPECT_NEAR(Quaternion::RotateTowards(from, to, 15).EulerAngles().y, 5, 1e-3f);
    EXPECT_NEAR(Vector3::SignedAngle(to * Vector3::Forward(), from * Vector3::Forward(), Vector3::Up()), -40, 1e-3f);
}

TEST(Matrix4x4, ComposesInvertsAndDecomposes) {
    const Quaternion rotation = Quaternion::Euler(0, 90, 0);
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, rotation, {-2, 3, 4});
    EXPECT_EQ(m(1, 3), 2);
    // Scaling gives (-2, 3, 4), the turn about Y makes it (4, 3, 2), and moving by (1, 2, 3) gives
    // (5, 5, 5).
    EXPECT_TRUE(Near(m.MultiplyPoint({1, 1, 1}), {5, 5, 5}));
    EXPECT_TRUE(Near(m.Inverse().MultiplyPoint({5, 5, 5}), {1, 1, 1}));
    EXPECT_TRUE(
        Near((Matrix4x4::Translate({1, 0, 0}) * Matrix4x4::Scale({2, 2, 2})).MultiplyPoint({1, 0, 0}), {3, 0, 0}));
    // The mirrored axis keeps its minus sign, and the rotation read back below is free of it.
    EXPECT_TRUE(Near(m.LossyScale(), {-2, 3, 4}));
    EXPECT_LT(Quaternion::Angle(m.Rotation(), rotation), 0.01f);
    // A scale of 0 cannot be undone, so the inverse is the zero matrix.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).Inverse(), Matrix4x4::Zero());
    // At 90 degrees, the view is 10 high on either side at depth 10, and 20 wide with the aspect
    // of 2. The point is thus a corner of the far plane.
    EXPECT_TRUE(Near(Matrix4x4::Perspective(90, 2, 1, 10).ProjectPoint({20, 10, 10}), {1, 1, 1}));
}

TEST(Bounds, MeetsRaysAndSurvivesTransforms) {
    const Bounds box({0, 0, 5}, {2, 4, 6});
    // The box has its centre at z = 5 and is 6 deep, so it begins at z = 2. A ray from inside
    // gives 0, which is a hit and differs from the empty result of a miss.
    EXPECT_EQ(box.IntersectRay({{}, Vector3::Forward()}), 2);
    EXPECT_EQ(box.IntersectRay({box.center, Vector3::Up()}), 0);
    EXPECT_FALSE(box.IntersectRay({{}, Vector3::Back()}));
    EXPECT_FALSE(box.IntersectRay({{1.5f, 0, 0}, Vector3::Forward()}));

    const Bounds turned = box.Transformed(Matrix4x4::Rotate(Quaternion::Euler(0, -90, 0)));
    // The turn takes forward to left, so the depth from 2 to 8 becomes x from -8 to -2, and the
    // width becomes the depth.
    EXPECT_TRUE(Near(turned.Min(), {-8, -2, -1}));
    EXPECT_TRUE(Near(turned.Max(), {-2, 2, 1}));
    EXPECT_FALSE(box.Intersects(turned));
}

TEST(Color, ConvertsToBytesAndToLinearLight) {
    // Values out of range are clamped and one that is not a number becomes 0. 0.501 * 255 = 127.8
    // rounds to 128.
    EXPECT_EQ(Color32::FromColor({2, -1, NAN, 0.501f}), (Color32{255, 0, 0, 128}));
    EXPECT_NEAR(Color::Gray().ToLinear().r, 0.21404f, 1e-5f);
    // 0.01 lies on the straight part of the sRGB curve near black and 0.5 on the curved part, so
    // the round trip covers both.
    EXPECT_TRUE(Approximately(Color(0.01f, 0.5f, 1, 0.3f).ToLinear().ToSrgb(), Color(0.01f, 0.5f, 1, 0.3f)));
}

}  // namespace
}  // namespace qv
