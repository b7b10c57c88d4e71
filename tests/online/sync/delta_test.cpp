#include <gmock/gmock.h>

#include "net/stream/state/prediction.h"
#include "online/sync/physics/delta_buffer.h"

namespace qv {
namespace {

constexpr int32_t kBody = 7;

RigidBodyState Baseline() {
    RigidBodyState state{.active = true, .authorityIndex = 3, .rotation = {3, 1, 2, 3}};
    state.motion = {.position = {100, 200, 300}, .linear_velocity = {65'536, 0, 0}, .angular_velocity = {0, 5, 0}};
    return state;
}

PySyncDeltaBuffer Received() {
    PySyncDeltaBuffer buffer;
    buffer.AddPacket(10, 1);
    buffer.AddCubeState(10, kBody, Baseline());
    return buffer;
}

BodyUpdate Coded(BodyCoding coding, uint16_t baseline = 10) {
    BodyUpdate body{.cubeId = kBody, .coding = coding, .baselineSequence = baseline};
    body.state.isKinematic = true;
    body.state.authorityIndex = 3;
    body.state.rotation = {0, 9, 9, 9};
    body.delta.position = {1, -2, 3};
    return body;
}

TEST(DeltaDecoding, EachCodingRebuildsItsStateFromTheBaseline) {
    RigidBodyState unchanged = Baseline();
    unchanged.isKinematic = true;
    RigidBodyState delta = Coded(BodyCoding::Delta).state;
    delta.motion = Baseline().motion;
    delta.motion.position = {101, 198, 303};
    RigidBodyState predicted = Coded(BodyCoding::PerfectPrediction).state;
    predicted.motion = PySyncPrediction::PredictBallistic(3, Baseline().motion);
    RigidBodyState predictedDelta = predicted;
    predictedDelta.motion.position = predicted.motion.position + QuantizedVector{1, -2, 3};

    const std::pair<BodyCoding, RigidBodyState> cases[] = {
        {BodyCoding::NotChanged, unchanged},
        {BodyCoding::Delta, delta},
        {BodyCoding::PerfectPrediction, predicted},
        {BodyCoding::PredictionDelta, predictedDelta},
        {BodyCoding::Full, Coded(BodyCoding::Full).state},
    };
    for (const auto& [coding, expected] : cases) {
        std::vector bodies{Coded(coding)};
        ASSERT_TRUE(DecodeBodies(Received(), 13, 1, bodies)) << static_cast<int>(coding);
        EXPECT_EQ(bodies[0].state, expected) << static_cast<int>(coding);
        // The packet's kinematic flag is the news, even where all else is the baseline's.
        EXPECT_TRUE(bodies[0].state.isKinematic) << static_cast<int>(coding);
    }
}

TEST(DeltaDecoding, APacketWhoseBaselineIsGoneIsRefusedWhole) {
    std::vector bodies{Coded(BodyCoding::Full), Coded(BodyCoding::Delta, 11)};
    EXPECT_FALSE(DecodeBodies(Received(), 13, 1, bodies));
    bodies = {Coded(BodyCoding::NotChanged)};
    EXPECT_FALSE(DecodeBodies(Received(), 13, 2, bodies));

    PySyncDeltaBuffer lapped = Received();
    lapped.AddPacket(10 + 256, 1);
    EXPECT_FALSE(lapped.GetCubeState(10, 1, kBody));
    EXPECT_FALSE(Received().GetCubeState(10, 1, kBody + 1));
}

TEST(DeltaBuffer, APacketKeepsItsOwnBodiesUpToItsPlaces) {
    PySyncDeltaBuffer buffer;
    buffer.AddPacket(10, 1);
    RigidBodyState later = Baseline();
    later.authorityIndex = 4;
    for (int32_t body = 0; body < PySyncContants::NumMaxSyncRigidBodies - 1; ++body) {
        ASSERT_TRUE(buffer.AddCubeState(10, body, Baseline()));
    }
    ASSERT_TRUE(buffer.AddCubeState(10, 0, later));
    EXPECT_FALSE(buffer.AddCubeState(10, 99, Baseline()));
    EXPECT_FALSE(buffer.AddCubeState(11, 0, Baseline()));
    ASSERT_EQ(buffer.GetPacketData(10, 1)->NumCubes(), PySyncContants::NumMaxSyncRigidBodies);
    // A body named twice reads as its later state.
    EXPECT_EQ(buffer.GetCubeState(10, 1, 0)->authorityIndex, 4);

    // The slot's next packet holds only its own bodies, and keeps no room for those of the one before.
    buffer.AddPacket(10 + 256, 1, 1);
    buffer.AddCubeState(10 + 256, kBody, later);
    EXPECT_EQ(buffer.GetPacketData(10 + 256, 1)->NumCubes(), 1);
    EXPECT_LE(buffer.GetPacketData(10 + 256, 1)->cubeState.capacity(), 2u);
    EXPECT_FALSE(buffer.GetCubeState(10 + 256, 1, 0));
    EXPECT_EQ(buffer.GetCubeState(10 + 256, 1, kBody)->authorityIndex, 4);
}

}  // namespace
}  // namespace qv
