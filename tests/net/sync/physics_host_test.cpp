/*
 * Joins hand-driven clients to a room, decodes the physics packets they receive and sends the
 * server body states of their own. Packets and SendBody are the two directions of that traffic.
 * One test follows the stream from the slot table to the first state, the other follows the
 * ownership of one body through claims, a refusal and a departure. In both, user n has the
 * authority index n + 1, and 0 stands for a body that nobody has claimed.
 */
#include "engine/physics/body.h"
#include "net/room/output_msg_system.h"
#include "net/sync/physics/need_sync_data.h"
#include "net/sync/physics/physics_sync.h"
#include "net/sync/state/packet_serializer.h"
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

    // The type is the byte at BufferOffset, so a body that ends before it is skipped, not read.
    // The order of arrival is kept, so front() is the oldest packet and back() the newest.
    static std::vector<Bytes> Packets(RawClient& client, PacketSerializer::PacketType type) {
        std::vector<Bytes> packets;
        for (Bytes& body : client.Received(MSGID::MSG_P2C_PhysSyncSnapshot)) {
            if (body.size() > BufferOffset && body[BufferOffset] == static_cast<uint8_t>(type)) {
                packets.push_back(std::move(body));
            }
        }
        return packets;
    }

    /// A state packet of one body, sent by `client` in a frame that claims to come from `claimedUid`.
    static void SendBody(RawClient& client, int32_t claimedUid, uint16_t sequence, const BodyUpdate& body) {
        Bytes buffer(MaxPacketSize);
        NetworkUtil::WriteStream stream;
        stream.Start(buffer);
        PacketSerializer::WriteStateUpdatePacket(stream, {.header = {.sequence = sequence}, .bodies = {body}});
        stream.Finish();
        client.link.SessionSend(OutputMsgSystem::MakePhysSyncFrame(CLIENT_OWNER, claimedUid, stream.GetData()), 0);
        Settle(client);
    }

    static BodyUpdate At(int32_t guid, int32_t authorityIndex, Vector3 position) {
        BodyUpdate body{.cubeId = guid};
        body.state.authorityIndex = authorityIndex;
        // The position is stored quantized, so a body placed by it can be compared only within a
        // tolerance.
        body.state.motion.position = PySyncSnapshot::Quantize(position);
        return body;
    }

    QVPart& Box() {
        auto& box = Spawn<QVPart>(Workspace());
        box.IsCreateByServer = true;
        // The tests need a body that can move, so the part must not stay anchored.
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
    // Takes the newest table, as an earlier one may date from before eve joined. The copy has a
    // name because the stream reads the bytes in place, and the vector they come from is a
    // temporary.
    const Bytes last = Packets(ann, PacketSerializer::PacketType::ServerInfo).back();
    NetworkUtil::ReadStream info(last, BufferOffset);
    PacketSerializer::ReadServerInfoPacket(info, slots);
    EXPECT_EQ(slots[1], (ClientSlot{.clientConnected = true, .clientUserId = 1}));
    EXPECT_EQ(slots[2], (ClientSlot{.clientConnected = true, .clientUserId = 2}));
    EXPECT_FALSE(slots[0].clientConnected || slots[3].clientConnected);
    EXPECT_TRUE(Packets(ann, PacketSerializer::PacketType::StateUpdate).empty());

    // Ann alone reports that the map has arrived, so eve must still be without states a second
    // later.
    ann.link.SessionSend(OutputMsgSystem::MakeFrame(CLIENT_OWNER, MsgType::MsgTypeCsSendMapEntityOver, {}), 0);
    test::StepSeconds(1);
    const std::vector<Bytes> states = Packets(ann, PacketSerializer::PacketType::StateUpdate);
    // 16 a second.
    EXPECT_GE(states.size(), 14u);
    EXPECT_LE(states.size(), 18u);
    EXPECT_TRUE(Packets(eve, PacketSerializer::PacketType::StateUpdate).empty());
    StateUpdatePacket first;
    NetworkUtil::ReadStream read(states.front(), BufferOffset);
    PacketSerializer::ReadStateUpdatePacket(read, first);
    ASSERT_EQ(first.bodies.size(), 1u);
    EXPECT_EQ(first.bodies[0].cubeId, box.GetGuid());
    EXPECT_EQ(first.bodies[0].coding, BodyCoding::Full);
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
    // The frame still bears eve's uid, yet the claim counts as ann's: the sender is known by the
    // connection. Index 2 is ann's own, and the body was free.
    SendBody(ann, 2, 1, At(box.GetGuid(), 2, {1, 5, 3}));
    EXPECT_EQ(record->GetAuthorityIndex(), 2);
    EXPECT_EQ(PhysicsSync::Get().GetNetworkOwner(box), 1);
    EXPECT_LT(Vector3::Distance(box.PhysicsProperty.Rigidbody()->Position(), {1, 5, 3}), 0.01f);

    // Eve asks for herself with index 3, but the box is no longer free, so ann keeps it.
    SendBody(eve, 2, 0, At(box.GetGuid(), 3, {0, 0, 0}));
    EXPECT_EQ(PhysicsSync::Get().GetNetworkOwner(box), 1);

    // When ann leaves, what she simulated goes back to the server.
    ann.Send(MSGID::MSG_CSLeaveRoom, proto::CSLeaveRoom{});
    Settle(eve);
    EXPECT_EQ(PhysicsSync::Get().GetNetworkOwner(box), 0);
}

}  // namespace
}  // namespace qv
