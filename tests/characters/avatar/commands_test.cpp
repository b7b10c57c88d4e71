/*
 * Checks that movement commands take effect in the world that simulates the avatar, and that the
 * server accepts reports about an avatar only from its own player. RoomWire collects what the
 * server sends and feeds messages to either side, so a command can be followed from the server's
 * avatar to its twin on the client.
 */
#include "characters/avatar/commands/move_commands.h"
#include "fixtures/avatar/avatar_test.h"
#include "fixtures/avatar/sync_stand_in.h"
#include "fixtures/room/room_wire.h"
#include "net/room/messages/avatar_messages.h"
#include "net/room/recyclable_byte_buffer.h"

namespace qv::test {
namespace {

using enum MsgType;

/// Each player simulates their own avatar, and the server everything else.
class CommandsTest : public AvatarTest {
protected:
    CommandsTest() {
        RoomWire::AddPlayer(1, ann.GetGuid());
        RoomWire::AddPlayer(2);
    }

    SyncStandIn sync;
    RoomWire wire;
    // Members are built in the order of declaration and before the constructor body, so sync and
    // wire exist when ann is added, and her guid is ready when player 1 is registered.
    QVAvatar& ann = AddAvatar(SERVER_OWNER, 1);
};

TEST_F(CommandsTest, ACommandGoesToTheWorldThatSimulatesTheAvatar) {
    QVAvatar& guard = AddAvatar();
    // The guard is added without a player id, so the server moves it itself and sends nothing. The
    // direction comes out with length 1: {0, 5} becomes {0, 1}.
    CoreFunction::Move(guard.GetGuid(), {0, 5}, {}, true, SERVER_OWNER);
    EXPECT_EQ(guard.PhysicMovement.DesDic, (Vector2{0, 1}));
    EXPECT_TRUE(wire.Take().empty());

    CoreFunction::Move(ann.GetGuid(), {1, 0}, {}, true, SERVER_OWNER);
    CoreFunction::Jump(ann);
    // On the server ann stays still; the move and the jump show on the twin once the messages are
    // played to the client.
    EXPECT_EQ(ann.PhysicMovement.DesDic, Vector2{});
    const QVAvatar& twin = Replicated(ann);
    for (const SentMessage& message : wire.Take()) {
        EXPECT_EQ(message.uid, 1);
        RoomWire::RawToClient(message.kind, message.body);
    }
    EXPECT_EQ(twin.PhysicMovement.DesDic, (Vector2{1, 0}));
    EXPECT_TRUE(twin.PhysicMovement.IsJump);
}

TEST_F(CommandsTest, AClientCannotSpeakForAnotherPlayersAvatar) {
    RecyclableByteBuffer report;
    report.Write(static_cast<uint8_t>(PlayerActionStatus::Jump));
    report.Write(ann.GetGuid());
    const auto sendAll = [&, state = report.ToBytes()](int32_t sender) {
        RoomWire::RawToServer(sender, MsgTypeCsPlayerStateMsg, state);
        RoomWire::ToServer(sender, MsgTypeCsEntityTurnSkeleton,
                           CS_EntityTurnSkeleton{ann.GetGuid(), 30, false, 0, "Head"});
    };

    sendAll(2);
    RoomWire::ToServer(2, MsgTypeCsEntityJumpMsg, CS_EntityJumpMsg{ann.GetGuid()});
    EXPECT_TRUE(wire.Take().empty());
    EXPECT_EQ(ann.HumanoidSkeletonRotation.Angle(), 0);

    // From player 1 the same reports pass. The jump is relayed to player 2 alone and not back to
    // its sender, while the turn shows on the replicated twin.
    sendAll(1);
    const std::vector<SentMessage> sent = wire.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].uid, 2);
    EXPECT_EQ(sent[0].kind, MsgTypeCsPlayerStateMsg);
    EXPECT_EQ(Replicated(ann).HumanoidSkeletonRotation.Angle(), 30);
}

}  // namespace
}  // namespace qv::test
