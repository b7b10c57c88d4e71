/*
 * Checks how a receiver rebuilds body states from delta-coded packets, and the diagnostics and
 * packet writers around that. The decoding and diagnostics tests start from one baseline: packet
 * 10 under reset sequence 1, holding body 7. An update names its baseline by sequence, and
 * decoding looks it up in the delta buffer by sequence, reset sequence and body id, so a mismatch
 * in one of the three finds nothing. The last two tests switch on a process-wide log flag and
 * compare the captured console text.
 */
#include <gmock/gmock.h>

#include <sstream>

#include "core/runtime/log_service.h"
#include "net/stream/state/prediction.h"
#include "online/sync/physics/delta_buffer.h"
#include "online/sync/physics/distributed_worker.h"
#include "support/console_capture.h"

namespace qv {
namespace {

constexpr int32_t kBody = 7;

RigidBodyState Baseline() {
    RigidBodyState state{.active = true, .authorityIndex = 3, .rotation = {3, 1, 2, 3}};
    state.motion = {.position = {100, 200, 300}, .linear_velocity = {65'536, 0, 0}, .angular_velocity = {0, 5, 0}};
    return state;
}

// The packet has to be added before its bodies, since a state offered for a sequence the buffer
// does not hold is refused.
PySyncDeltaBuffer Received() {
    PySyncDeltaBuffer buffer;
    buffer.AddPacket(10, 1);
    buffer.AddCubeState(10, kBody, Baseline());
    return buffer;
}

// The rotation differs from the baseline's, so a result shows which of the two it took. The
// position delta is filled in for codings that must ignore it as well.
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
    // Rotation comes from the packet and motion from the baseline plus the delta: 100 + 1, 200 - 2
    // and 300 + 3 give 101, 198, 303.
    RigidBodyState delta = Coded(BodyCoding::Delta).state;
    delta.motion = Baseline().motion;
    delta.motion.position = {101, 198, 303};
    RigidBodyState predicted = Coded(BodyCoding::PerfectPrediction).state;
    // The prediction spans the distance between the sequences, 13 - 10 = 3. PredictionDelta then
    // adds its correction to the predicted position, not to the baseline's.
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
        // Decoding overwrites the states in place, so each coding needs a fresh body.
        std::vector bodies{Coded(coding)};
        ASSERT_TRUE(DecodeBodies(Received(), 13, 1, bodies)) << static_cast<int>(coding);
        EXPECT_EQ(bodies[0].state, expected) << static_cast<int>(coding);
        // The packet's kinematic flag is the news, even where all else is the baseline's.
        EXPECT_TRUE(bodies[0].state.isKinematic) << static_cast<int>(coding);
    }
}

TEST(DeltaDecoding, APacketWhoseBaselineIsGoneIsRefusedWhole) {
    // The Full body needs no baseline, but the second names packet 11, which was never received,
    // and that fails the whole call.
    std::vector bodies{Coded(BodyCoding::Full), Coded(BodyCoding::Delta, 11)};
    EXPECT_FALSE(DecodeBodies(Received(), 13, 1, bodies));
    // Packet 10 is held, but under reset sequence 1 and not 2.
    bodies = {Coded(BodyCoding::NotChanged)};
    EXPECT_FALSE(DecodeBodies(Received(), 13, 2, bodies));

    // Sequences 256 apart share a slot, so packet 266 evicts packet 10.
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
    // This leaves one place free. The repeat of body 0 takes it instead of overwriting the first
    // entry, so the next add is refused.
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
    // The bound of 2 allows for a vector reserving a little more than asked, yet fails if the slot
    // keeps the full packet's storage.
    EXPECT_LE(buffer.GetPacketData(10 + 256, 1)->cubeState.capacity(), 2u);
    EXPECT_FALSE(buffer.GetCubeState(10 + 256, 1, 0));
    EXPECT_EQ(buffer.GetCubeState(10 + 256, 1, kBody)->authorityIndex, 4);
}

TEST(DeltaDiagnostics, ALineForEachDeltaWhoseBaselineIsHeldWithBothStatesAndNothingWithoutAFile) {
    const PySyncDeltaBuffer buffer = Received();
    BodyUpdate delta = Coded(BodyCoding::Delta);
    delta.delta.linear_velocity = {4, 5, 6};
    delta.delta.angular_velocity = {7, 8, 9};
    delta.state.active = true;
    // The second state in the expected line is this sum: 65536 + 4 = 65540 for the linear
    // velocity, 5 + 8 = 13 for the angular.
    delta.state.motion = Baseline().motion + delta.delta;
    const BodyUpdate bodies[] = {delta, Coded(BodyCoding::NotChanged), Coded(BodyCoding::Delta, 11)};

    std::ostringstream file;
    PySyncDistributedWorker::WriteDeltasToFile(&file, buffer, 12, 1, bodies);
    // The columns are the sequence, its baseline, the deltas with three left blank after the
    // position, then the baseline state and the current one. The NotChanged body and the delta
    // against packet 11 add no line.
    EXPECT_EQ(file.str(),
              "12,10,1,-2,3,,,,4,5,6,7,8,9,"
              "1,100,200,300,3,1,2,3,65536,0,0,0,5,0,"
              "1,101,198,303,0,9,9,9,65540,5,6,7,13,9\n");
    std::ostringstream other;
    PySyncDistributedWorker::WriteDeltasToFile(&other, buffer, 12, 2, bodies);
    EXPECT_EQ(other.str(), "") << "under another reset sequence no baseline is held";

    PySyncDistributedWorker::WritePacketSizeToFile(&file, Bytes(37));
    EXPECT_THAT(file.str(), testing::EndsWith("\n37\n"));
    // A null stream means that no file is open, and both writers must simply return.
    PySyncDistributedWorker::WriteDeltasToFile(nullptr, buffer, 12, 1, bodies);
    PySyncDistributedWorker::WritePacketSizeToFile(nullptr, Bytes(37));
}

class LogOn : public testing::Test {
protected:
    void SetUp() override { LogService::EnableLog = true; }
    void TearDown() override { LogService::EnableLog = was_; }

    // Initialised when the fixture is constructed, before SetUp changes the flag, so TearDown puts
    // back the value found.
    bool was_ = LogService::EnableLog;
    test::ConsoleCapture console_;
};

TEST_F(LogOn, APacketThatDoesNotFitIsReportedAndOneThatFitsIsNot) {
    StateUpdatePacket packet;
    packet.bodies.assign(PySyncContants::MaxStateUpdates, Coded(BodyCoding::Full));
    ServerInfoPacket slots{};
    for (ClientSlot& slot : slots) slot = {true, 99, std::string(200, 'n')};

    Bytes small(64), whole(PySyncContants::MaxPacketSize);
    NetworkUtil::WriteStream stream;
    EXPECT_TRUE(PySyncDistributedWorker::WriteStateUpdatePacket(stream, whole, packet, {}));
    EXPECT_TRUE(PySyncDistributedWorker::WriteServerInfoPacket(stream, whole, slots));
    // Has to be checked before the failing writes, which add to the same captured text.
    EXPECT_EQ(console_.Text(), "");
    EXPECT_FALSE(PySyncDistributedWorker::WriteStateUpdatePacket(stream, small, packet, {}));
    // Even a failed write must not count more bytes than the 64 it was given.
    EXPECT_LE(stream.GetBytesProcessed(), 64);
    EXPECT_FALSE(PySyncDistributedWorker::WriteServerInfoPacket(stream, small, slots));
    EXPECT_THAT(console_.Text(), testing::HasSubstr("error: failed to write state update packet packet\n"));
    EXPECT_THAT(console_.Text(), testing::HasSubstr("error: failed to write server info packet\n"));
}

TEST_F(LogOn, TheSlotTableIsPrintedALineASlotAndClearedToNoneConnected) {
    ServerInfoPacket slots{};
    slots[0] = {true, 0, "room"};
    slots[3] = {true, 3, "Ann"};
    // A slot that is not connected but still carries an id and a name: neither the printout nor
    // the search by user id may treat it as a client.
    slots[4] = {false, 4, "gone"};
    PySyncDistributedWorker::Print(slots);
    const std::string text = console_.Text();
    EXPECT_THAT(text, testing::HasSubstr("0: room [0]\n"));
    EXPECT_THAT(text, testing::HasSubstr("3: Ann [3]\n"));
    EXPECT_THAT(text, testing::HasSubstr("4: (not connected)\n"));
    EXPECT_THAT(text, testing::HasSubstr("20: (not connected)\n"));
    EXPECT_EQ(PySyncDistributedWorker::FindClientByUserId(slots, 4), -1);

    PySyncDistributedWorker::Clear(slots);
    EXPECT_EQ(slots, ServerInfoPacket{});
    EXPECT_EQ(PySyncDistributedWorker::FindClientByUserId(slots, 3), -1);
}

}  // namespace
}  // namespace qv
