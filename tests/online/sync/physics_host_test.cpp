/*
 * Drives a real room server's physics host with clients whose state packets are written by hand,
 * and checks what it sends out and whose claims on a body it accepts. A test joins clients, spawns
 * loose server boxes, and then either decodes what a client has received or injects a state and
 * looks at the box's owner and position. The host sends body states to a client only after that
 * client reports the map, so tests of outgoing states do that first. Injected states pass through
 * a jitter buffer, so the sending helpers also step the world until the state has been played out.
 */
#include "engine/physics/body.h"
#include "net/room/output_msg_system.h"
#include "net/room/player_mgr.h"
#include "net/stream/state/packet_serializer.h"
#include "online/sync/physics/need_sync_data.h"
#include "online/sync/physics/physics_sync.h"
#include "online/sync/physics/worker_host.h"
#include "room_test.h"
#include "world/parts/part.h"

namespace qv {
namespace {

using namespace PySyncContants;
using proto::MSGID;
using test::RawClient;
using test::StepUntil;

/// Clients that speak the physics stream by hand to a real room server.
class PhysicsHost : public test::RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        FinishLoading();
    }

    // Picks the snapshot messages whose first payload byte, at BufferOffset, is the wanted type.
    // Each call gives the whole history since the client joined, not just what is new, so tests
    // compare counts or index past what they have already seen.
    static std::vector<Bytes> Packets(RawClient& client, PacketSerializer::PacketType type) {
        std::vector<Bytes> packets;
        for (Bytes& body : client.Received(MSGID::MSG_P2C_PhysSyncSnapshot)) {
            // The size must exceed BufferOffset, not just equal it, or reading the type byte would
            // run past the end.
            if (body.size() > BufferOffset && body[BufferOffset] == static_cast<uint8_t>(type)) {
                packets.push_back(std::move(body));
            }
        }
        return packets;
    }

    /// A state packet of one body, sent by `client` in a frame that claims to come from `claimedUid`, and played out.
    static void SendBody(RawClient& client, int32_t claimedUid, uint16_t sequence, const BodyUpdate& body,
                         std::optional<uint32_t> frame = {}) {
        // Without an explicit frame, sequences 0, 1 and 2 get frames 0, 3 and 6, so a later packet
        // also claims a later frame.
        const NetworkUtil::PacketHeader header{.sequence = sequence, .frameNumber = frame.value_or(3u * sequence)};
        SendPacket(client, claimedUid, {.header = header, .bodies = {body}});
    }

    /// A state packet sent by `client` in a frame that claims to come from `claimedUid`, and played out.
    static void SendPacket(RawClient& client, int32_t claimedUid, const StateUpdatePacket& packet) {
        Bytes buffer(MaxPacketSize);
        NetworkUtil::WriteStream stream;
        stream.Start(buffer);
        PacketSerializer::WriteStateUpdatePacket(stream, packet);
        stream.Finish();
        // The uid written in the frame is independent of the link that carries it, which lets a
        // test send over ann's link while claiming to be eve.
        client.link.SessionSend(OutputMsgSystem::MakePhysSyncFrame(CLIENT_OWNER, claimedUid, stream.GetData()), 0);
        Settle(client);
        // The steps outlast the jitter buffer. Asserting sooner could look at the box before the
        // state was applied.
        test::StepFrames(NumJitterBufferFrames + 3);
    }

    /// `client` says that it has the whole map, as a client does once it has loaded, and a second of steps passes.
    static void HasTheMap(RawClient& client) {
        client.link.SessionSend(OutputMsgSystem::MakeFrame(CLIENT_OWNER, MsgType::MsgTypeCsSendMapEntityOver, {}), 0);
        test::StepSeconds(1);
    }

    /// The state packets that `client` was sent, read.
    static std::vector<StateUpdatePacket> States(RawClient& client) {
        std::vector<StateUpdatePacket> states;
        for (const Bytes& bytes : Packets(client, PacketSerializer::PacketType::StateUpdate)) {
            // Reading starts at the type byte itself, the same offset that Packets tests.
            NetworkUtil::ReadStream stream(bytes, BufferOffset);
            PacketSerializer::ReadStateUpdatePacket(stream, states.emplace_back());
        }
        return states;
    }

    // An authority index is the uid plus one, with 0 for the server: ann, uid 1, claims with 2 and
    // eve, uid 2, with 3. The position is quantized, so compare the result with a tolerance.
    static BodyUpdate At(int32_t guid, int32_t authorityIndex, Vector3 position) {
        BodyUpdate body{.cubeId = guid};
        body.state.authorityIndex = authorityIndex;
        body.state.motion.position = PySyncSnapshot::Quantize(position);
        return body;
    }

    // No position is set, so boxes start at the same spot unless the test moves them.
    QVPart& Box() {
        auto& box = Spawn<QVPart>(Workspace());
        box.IsCreateByServer = true;
        box.PhysicsProperty.Anchored.Set(false);
        return box;
    }
};

TEST_F(PhysicsHost, TellsEveryoneTheSlotsAndSendsStatesOnceTheMapHasArrived) {
    RawClient& ann = Join("ann");
    RawClient& eve = Join("eve");
    const QVPart& box = Box();
    Settle(ann);
    ServerInfoPacket slots{};
    // Only the newest table counts, as one sent before eve joined would lack her. The table is
    // indexed by uid, so slot 0 belongs to no player.
    const Bytes last = Packets(ann, PacketSerializer::PacketType::ServerInfo).back();
    NetworkUtil::ReadStream info(last, BufferOffset);
    PacketSerializer::ReadServerInfoPacket(info, slots);
    EXPECT_EQ(slots[1], (ClientSlot{.clientConnected = true, .clientUserId = 1}));
    EXPECT_EQ(slots[2], (ClientSlot{.clientConnected = true, .clientUserId = 2}));
    EXPECT_FALSE(slots[0].clientConnected || slots[3].clientConnected);
    EXPECT_TRUE(Packets(ann, PacketSerializer::PacketType::StateUpdate).empty());

    HasTheMap(ann);
    const std::vector<StateUpdatePacket> states = States(ann);
    // 16 a second.
    ASSERT_GE(states.size(), 14u);
    EXPECT_LE(states.size(), 18u);
    // Eve is connected but never reported the map, so she is sent no states at all.
    EXPECT_TRUE(Packets(eve, PacketSerializer::PacketType::StateUpdate).empty());
    const StateUpdatePacket& first = states.front();
    ASSERT_EQ(first.bodies.size(), 1u);
    EXPECT_EQ(first.bodies[0].cubeId, box.GetGuid());
    EXPECT_EQ(first.bodies[0].coding, BodyCoding::Full);
}

TEST_F(PhysicsHost, SendsAHundredBodiesTwentySixAtATimeEachInTurnAndThenNoMore) {
    RawClient& ann = Join("ann");
    std::set<int32_t> boxes;
    for (int i = 0; i < 100; ++i) boxes.insert(Box().GetGuid());
    HasTheMap(ann);

    std::vector<size_t> counts;
    std::set<int32_t> sent;
    for (const StateUpdatePacket& packet : States(ann)) {
        // Packets go on after every box has been sent, with no bodies in them. They are left out
        // so that the counts show only the batches: 26 + 26 + 26 + 22 = 100.
        if (!packet.bodies.empty()) counts.push_back(packet.bodies.size());
        // The insert fails on a GUID seen before, so a box that is sent twice fails here.
        for (const BodyUpdate& body : packet.bodies) EXPECT_TRUE(sent.insert(body.cubeId).second) << body.cubeId;
    }
    EXPECT_THAT(counts, testing::ElementsAre(26, 26, 26, 22));
    EXPECT_EQ(sent, boxes);
}

TEST_F(PhysicsHost, ABodyThatTakesTheSlotOfOneThatWentIsSentAfresh) {
    RawClient& ann = Join("ann");
    QVPart& first = Box();
    HasTheMap(ann);
    const auto sent = [&] {
        std::vector<BodyUpdate> bodies;
        for (const StateUpdatePacket& packet : States(ann)) {
            bodies.insert(bodies.end(), packet.bodies.begin(), packet.bodies.end());
        }
        return bodies;
    };
    ASSERT_EQ(sent().size(), 1u);

    // The second box rests where the first did, in the slot that the first left: the link has never sent it.
    first.Destroy();
    // A step passes between the removal and the new box, so that the slot is free when the second
    // box is registered.
    test::StepFrames(1);
    const QVPart& second = Box();
    test::StepSeconds(1);
    const std::vector<BodyUpdate> bodies = sent();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[1].cubeId, second.GetGuid());
    EXPECT_EQ(bodies[1].coding, BodyCoding::Full);
}

TEST_F(PhysicsHost, CodesABodyAgainstTheStateThatTheClientAcknowledged) {
    RawClient& ann = Join("ann");
    QVPart& box = Box();
    HasTheMap(ann);
    // Keeps only the packets that carry the box, with their headers, since the sequence is what
    // gets acknowledged.
    const auto carrying = [&] {
        std::vector<StateUpdatePacket> packets = States(ann);
        std::erase_if(packets, [&](const StateUpdatePacket& packet) {
            return std::ranges::find(packet.bodies, box.GetGuid(), &BodyUpdate::cubeId) == packet.bodies.end();
        });
        return packets;
    };
    const std::vector<StateUpdatePacket> before = carrying();
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].bodies[0].coding, BodyCoding::Full);

    // The packet that carried it, acknowledged along with a later one.
    const uint16_t sequence = before[0].header.sequence;
    // Bit n of ack_bits stands for the packet n before ack. If the box went out in packet 5, ack
    // is 7 and 0b101 confirms 7 and 5 but not 6. The cast lets the sum wrap as 16-bit sequences
    // do.
    SendPacket(ann, 1, {.header = {.sequence = 0, .ack = static_cast<uint16_t>(sequence + 2), .ack_bits = 0b101}});
    // A box at rest is not sent again, so it has to move before its new coding can be seen.
    box.Transform.SetPosition({2, 0.5f, 0});
    test::StepSeconds(0.5);
    const std::vector<StateUpdatePacket> after = carrying();
    ASSERT_GT(after.size(), 1u);
    // Index 0 is still the acknowledged packet from before, so index 1 is the first one sent after
    // the move.
    const BodyUpdate& again = after[1].bodies[0];
    EXPECT_NE(again.coding, BodyCoding::Full);
    EXPECT_EQ(again.baselineSequence, sequence);
}

TEST_F(PhysicsHost, GrantsAClaimOnAFreeBodyToItsSenderAlone) {
    RawClient& ann = Join("ann");
    RawClient& eve = Join("eve");
    QVPart& box = Box();
    const PySyncNeedSyncData* record = PhysicsSync::Get().RecordOf(box);
    ASSERT_TRUE(record);

    // Ann, claiming to be eve, gives the box to eve: the frame's uid and the claim are both refused.
    SendBody(ann, 2, 0, At(box.GetGuid(), 3, {1, 2, 3}));
    EXPECT_EQ(record->GetAuthorityIndex(), 0);
    // The frame still names eve, yet the claim succeeds because its authority index matches the
    // link it came over. The uid in the frame decides nothing.
    SendBody(ann, 2, 1, At(box.GetGuid(), 2, {1, 5, 3}));
    EXPECT_EQ(record->GetAuthorityIndex(), 2);
    EXPECT_EQ(PhysicsSync::Get().GetNetworkOwner(box), 1);
    EXPECT_LT(Vector3::Distance(box.PhysicsProperty.Rigidbody()->Position(), {1, 5, 3}), 0.01f);

    // Nor does another client's state of it move it, or drop it below the map to have it removed.
    SendBody(eve, 2, 0, At(box.GetGuid(), 3, {0, 0, 0}));
    EXPECT_EQ(PhysicsSync::Get().GetNetworkOwner(box), 1);
    // The box was left near {1, 5, 3}, about six units from the origin, so a distance of more than
    // 1 shows that eve's state was not applied.
    EXPECT_GT(Vector3::Distance(box.PhysicsProperty.Rigidbody()->Position(), {0, 0, 0}), 1);
    SendBody(eve, 2, 1, At(box.GetGuid(), 3, {0, -1000, 0}));
    EXPECT_FALSE(box.IsDestroyed());

    // When ann leaves, what she simulated goes back to the server.
    ann.Send(MSGID::MSG_CSLeaveRoom, proto::CSLeaveRoom{});
    Settle(eve);
    EXPECT_EQ(PhysicsSync::Get().GetNetworkOwner(box), 0);
}

TEST_F(PhysicsHost, StoppingAllEditingTakesBackWhatClientsSimulatedAndTellsThemNothing) {
    RawClient& ann = Join("ann");
    QVPart& box = Box();
    HasTheMap(ann);
    SendBody(ann, 1, 0, At(box.GetGuid(), 2, {1, 5, 3}));
    ASSERT_EQ(PhysicsSync::Get().GetNetworkOwner(box), 1);
    const auto count = [&](PacketSerializer::PacketType type) { return Packets(ann, type).size(); };
    // Counted before the disconnect, so that a table sent by the disconnect itself would show up
    // as a difference.
    const size_t infos = count(PacketSerializer::PacketType::ServerInfo);

    PhysicsSync::Get().Host()->DisconnectAllClient();
    // Counted before any further step. At 16 packets a second, the half second that follows would
    // add about eight if sending went on.
    const size_t states = count(PacketSerializer::PacketType::StateUpdate);
    test::StepSeconds(0.5);
    Settle(ann);
    EXPECT_EQ(PhysicsSync::Get().GetNetworkOwner(box), 0);
    EXPECT_THAT(log.Text(), testing::HasSubstr(" left the game"));
    EXPECT_EQ(count(PacketSerializer::PacketType::ServerInfo), infos) << "the clients keep their last table";
    EXPECT_EQ(count(PacketSerializer::PacketType::StateUpdate), states) << "until the map is reported again";
}

TEST_F(PhysicsHost, TakesBackWhatAClientSimulatedWhenItFallsSilent) {
    RawClient& ann = Join("ann");
    Join("eve");
    QVPart& box = Box();
    SendBody(ann, 1, 0, At(box.GetGuid(), 2, {1, 5, 3}));
    ASSERT_EQ(PhysicsSync::Get().GetNetworkOwner(box), 1);

    // Killed: it says nothing more, not even goodbye.
    clients.remove_if([&](const RawClient& client) { return &client == &ann; });
    EXPECT_TRUE(StepUntil([] { return !PlayerMgr::FindByAccount("ann"); }, 45));
    EXPECT_EQ(PhysicsSync::Get().GetNetworkOwner(box), 0);
    // Eve shows that only the silent client is dropped.
    EXPECT_TRUE(PlayerMgr::FindByAccount("eve"));
}

TEST_F(PhysicsHost, PlaysAClientsStatesOutWhateverFramesItClaims) {
    RawClient& ann = Join("ann");
    QVPart& box = Box();
    const auto at = [&] { return box.PhysicsProperty.Rigidbody()->Position(); };
    SendBody(ann, 1, 0, At(box.GetGuid(), 2, {0, 9, 0}), 10);
    EXPECT_LT(Vector3::Distance(at(), {0, 9, 0}), 0.01f);
    // A leap of four billion frames plays the newest frame, and not every one in between.
    SendBody(ann, 1, 1, At(box.GetGuid(), 2, {0, 7, 0}), 4'000'000'000u);
    EXPECT_LT(Vector3::Distance(at(), {0, 7, 0}), 0.01f);
    // The sequence is newer, but frame 3 lies far behind the one already played, so this state
    // must not take effect. The bound of 0.2 allows a little drift from height 7 and still rules
    // out height 5.
    SendBody(ann, 1, 2, At(box.GetGuid(), 2, {0, 5, 0}), 3);
    EXPECT_LT(Vector3::Distance(at(), {0, 7, 0}), 0.2f);
}

}  // namespace
}  // namespace qv
