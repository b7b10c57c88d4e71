/*
 * Pins the arithmetic that turns poses and motion into integers and back, the blending of avatar
 * states, and the prediction that runs on the integers. Positions, linear velocities and speeds
 * count steps of 1/65536; a rotation becomes an index and three 16-bit codes. Most expected values
 * are exact, because peers must reach the same numbers; tolerances are left to lossy rotations, an
 * Euler angle and a long fall.
 */
#include <gtest/gtest.h>

#include <random>

#include "net/stream/state/avatar_state.h"
#include "net/stream/state/prediction.h"

namespace qv {
namespace {

using namespace PySyncSnapshot;

TEST(SmallestThree, HasTheCodesThatPeersExpect) {
    // The first number is the index of the component largest in magnitude, the earliest on a tie.
    // It is left out, and the others are sent with the sign that makes it positive, mapped from
    // ±0.7071 onto 0 to 65535: 0.5 gives 0.85355 * 65535, rounded to 55938. In the last case y is
    // negative, so w flips to -0.7071 and gives 0.
    const std::pair<Quaternion, SmallestThree> cases[] = {
        {{0, 0, 0, 1}, {3, 32768, 32768, 32768}},
        {{0, 0, 0, -1}, {3, 32768, 32768, 32768}},
        {{0.5f, 0.5f, -0.5f, 0.5f}, {0, 55938, 9597, 55938}},
        {{0, -0.70710677f, 0, 0.70710677f}, {1, 32768, 32768, 0}},
    };
    for (const auto& [rotation, code] : cases) {
        EXPECT_EQ(QuaternionToSmallestThree(rotation), code);
    }
    // Codes that describe no rotation become the identity: three parts of 0.7071 have squares that
    // sum to 1.5, leaving nothing for the fourth, and index 4 names no component.
    EXPECT_EQ(SmallestThreeToQuaternion({1, 65535, 65535, 65535}), Quaternion::Identity());
    EXPECT_EQ(SmallestThreeToQuaternion({4, 30000, 30000, 30000}), Quaternion::Identity());
}

TEST(SmallestThree, AnyRotationComesBackCloseEnough) {
    std::mt19937 random(1);
    std::normal_distribution<float> part;
    for (int count = 0; count < 2000; ++count) {
        const Quaternion rotation = Quaternion{part(random), part(random), part(random), part(random)}.Normalized();
        const Quaternion back = SmallestThreeToQuaternion(QuaternionToSmallestThree(rotation));
        // Turned axes are compared because a quaternion and its negative are the same rotation.
        // One axis would not do, since a turn about it leaves it in place.
        for (const Vector3 axis : {Vector3::Up(), Vector3::Right()}) {
            ASSERT_LT((rotation * axis - back * axis).Magnitude(), 1e-4f);
        }
    }
}

TEST(Quantisation, RoundsHalvesUpAndKeepsABodyWithinThePacketsRanges) {
    RigidBodySample body;
    body.position = {5010, -2000, 11.5f};
    body.linearVelocity = {40, 0.5f / 65536, -0.5f / 65536};
    body.angularVelocity = {-kInfinity, std::nanf(""), 1e30f};
    const Vector3 origin(10, 0, 10);
    const RigidBodyState state = GetCubeState(body, origin);
    // x is 5000 from the origin and is held at 2^28 - 1, y is held at -1024 * 65536, and z is 1.5
    // * 65536. The velocity of 40 is held just under 32, and NaN becomes 0.
    EXPECT_EQ(state.motion,
              (QuantizedMotion{{268'435'455, -67'108'864, 98'304}, {2'097'151, 1, 0}, {-2'097'152, 0, 2'097'151}}));
    // The clamped x returns as 4096 + 10: the one step missing from 4096 is too small to show in a
    // float of this size.
    EXPECT_EQ(RestoreCubeState(state, origin).position, Vector3(4106, -1024, 11.5f));
}

TEST(AvatarState, TravelsAndBlends) {
    const AvatarState start{3, 77, {1, 2, -3}, {}, 2, 3.25f};
    const AvatarStateQuantized quantized = AvatarState::Quantize(start);
    EXPECT_EQ(quantized, (AvatarStateQuantized{3, 77, {65536, 131072, -196608}, {3, 32768, 32768, 32768}, 2, 212992}));

    const AvatarState end{4, 78, {5, 2, 1}, Quaternion::Euler(0, 120, 0), 1, 7.25f};
    const AvatarState between = AvatarState::Interpolate(AvatarState::Unquantize(quantized), end, 0.25f);
    EXPECT_EQ(std::tuple(between.client_index, between.avatar_guid, between.avatar_state), std::tuple(3, 77, 2));
    EXPECT_EQ(between.head_position, Vector3(2, 2, -2));
    EXPECT_NEAR(between.head_rotation.EulerAngles().y, 30, 0.01);
    EXPECT_EQ(between.avatar_speed, 4.25f);
}

TEST(AvatarState, APlayerWhoStandsStillIsBlendedToTheBitAndOneWhoWalksOnlyAlongItsWay) {
    // As states arrive: on the grid of the wire. The weighted sum of x with itself is a bit off at several of these t.
    const AvatarState still = AvatarState::Unquantize(
        AvatarState::Quantize({1, 5, {-0.9993f, 0.0957f, 0.745f}, Quaternion::Euler(0, 40, 0), 0, 2.5f}));
    AvatarState walking = still;
    walking.head_position.x += 1;
    walking.avatar_speed = 4;
    for (int step = 0; step <= 48; ++step) {
        const float t = static_cast<float>(step) / 48;
        const AvatarState held = AvatarState::Interpolate(still, still, t);
        ASSERT_EQ(held.head_position, still.head_position) << "at " << t;
        ASSERT_EQ(held.avatar_speed, still.avatar_speed) << "at " << t;
        // Turned every way, a rotation that both ends share stays as it is too.
        for (const Vector3 degrees :
             {Vector3{0, 40, 0}, Vector3{12, 97, -33}, Vector3{-80, 181, 5}, Vector3{3, 300, 170}}) {
            AvatarState turned = still;
            turned.head_rotation =
                AvatarState::Unquantize(AvatarState::Quantize({.head_rotation = Quaternion::Euler(degrees)}))
                    .head_rotation;
            ASSERT_EQ(AvatarState::Interpolate(turned, turned, t).head_rotation, turned.head_rotation)
                << "at " << t << ", turned " << degrees.x << " " << degrees.y << " " << degrees.z;
        }
        // y and z must be held even though x moves, so equality is judged per component. Where the
        // ends differ, the result must be this very sum; start + (end - start) * t could round
        // differently.
        const AvatarState going = AvatarState::Interpolate(still, walking, t);
        ASSERT_EQ(going.head_position.y, still.head_position.y) << "at " << t;
        ASSERT_EQ(going.head_position.z, still.head_position.z) << "at " << t;
        ASSERT_EQ(going.head_position.x, still.head_position.x * (1 - t) + walking.head_position.x * t) << "at " << t;
    }
}

TEST(Prediction, AgreesWithPeersToTheBit) {
    using PySyncPrediction::PredictBallistic;
    const QuantizedMotion moving{{1000, 1000, 1000}, {65536, 0, -65536}, {65536, 0, 0}};
    // 1000 is no multiple of 64, the grid that predicted values land on, so zero steps must return
    // the input untouched.
    EXPECT_EQ(PredictBallistic(0, moving), moving);
    // The velocity changes before it moves the body: -13376 over a step of 1/48 second is about
    // -279, which rounds to -256 on the grid.
    EXPECT_EQ(PredictBallistic(1, {}), (QuantizedMotion{{0, -256, 0}, {0, -13376, 0}, {}}));
    EXPECT_EQ(PredictBallistic(1, moving),
              (QuantizedMotion{{2368, 704, -384}, {65408, -13376, -65408}, {65472, 0, 0}}));
    // A second's fall, a little shortened by drag.
    EXPECT_NEAR(Unquantize(PredictBallistic(48, {}).position.y), -4.83, 0.05);
    // Whatever a peer sends, nothing overflows and the result stays on the grid.
    const QuantizedVector wild{INT32_MAX, INT32_MIN, INT32_MAX};
    EXPECT_EQ(PredictBallistic(127, QuantizedMotion{wild, wild, wild} - moving).position.x % 64, 0);
}

}  // namespace
}  // namespace qv
