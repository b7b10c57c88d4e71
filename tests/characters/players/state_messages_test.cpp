/*
 * Checks who decides an avatar's state when clients and the server exchange state messages. Raw
 * messages are fed to either side through the room wire, and the tests read the avatar's state,
 * its health and what was sent on. The last test sends nothing and steps frames instead, to see
 * what the server does with a player's avatar by itself.
 */
#include "characters/avatar/states/player_base_state.h"
#include "fixtures/avatar/avatar_test.h"
#include "fixtures/avatar/sync_stand_in.h"
#include "fixtures/room/room_wire.h"
#include "net/room/recyclable_byte_buffer.h"

namespace qv::test {
namespace {

using enum MsgType;

/// Each player simulates their own avatar.
class StateMessagesTest : public AvatarTest {
protected:
    StateMessagesTest() {
        RoomWire::AddPlayer(1, ann.GetGuid());
        RoomWire::AddPlayer(2);
    }

    // The body is one byte of state followed by the avatar's guid; the order of the writes is the
    // message's layout.
    static std::vector<uint8_t> Report(PlayerActionStatus state, const QVAvatar& avatar) {
        RecyclableByteBuffer body;
        body.Write(static_cast<uint8_t>(state));
        body.Write(avatar.GetGuid());
        return body.ToBytes();
    }

    SyncStandIn sync;
    RoomWire wire;
    QVAvatar& ann = AddAvatar(SERVER_OWNER, 1);
};

TEST_F(StateMessagesTest, OnlyTheAvatarsOwnPlayerReportsItsState) {
    // Another client cannot kill ann by reporting her dead.
    RoomWire::RawToServer(2, MsgTypeCsPlayerStateMsg, Report(PlayerActionStatus::Death, ann));
    // A refused report leaves no trace: the state stays None, health stays at 200 and nothing is
    // sent on.
    EXPECT_EQ(ann.CurrPlayerState(), PlayerActionStatus::None);
    EXPECT_EQ(ann.Humanoid.Health(), 200);
    EXPECT_TRUE(wire.Take().empty());

    RoomWire::RawToServer(1, MsgTypeCsPlayerStateMsg, Report(PlayerActionStatus::Fall, ann));
    EXPECT_EQ(ann.CurrPlayerState(), PlayerActionStatus::Fall);
    // Reporting death does more than set the state: health falls from 200 to 0.
    RoomWire::RawToServer(1, MsgTypeCsPlayerStateMsg, Report(PlayerActionStatus::Death, ann));
    EXPECT_EQ(ann.CurrPlayerState(), PlayerActionStatus::Death);
    EXPECT_EQ(ann.Humanoid.Health(), 0);
    // Passed on to the others only.
    const std::vector<SentMessage> sent = wire.Take();
    ASSERT_FALSE(sent.empty());
    for (const SentMessage& message : sent) {
        // Other kinds of message may be among those sent, so only the state messages are checked
        // for their receiver.
        if (message.kind == MsgTypeCsPlayerStateMsg) EXPECT_EQ(message.uid, 2);
    }
}

TEST_F(StateMessagesTest, AClientFollowsTheStateOfAnAvatarThatItDoesNotRun) {
    QVAvatar& twin = Replicated(ann);
    QVAvatar& bob = AddAvatar(SERVER_OWNER, 2);
    QVAvatar& bobsTwin = Replicated(bob);
    // The reports carry the guids of the server's avatars, and bob's twin is found by the same
    // guid. Both reports say Jump, so the difference below comes from who runs the avatar.
    RoomWire::RawToClient(MsgTypeCsPlayerStateMsg, Report(PlayerActionStatus::Jump, bob));
    RoomWire::RawToClient(MsgTypeCsPlayerStateMsg, Report(PlayerActionStatus::Jump, ann));
    EXPECT_EQ(bobsTwin.CurrPlayerState(), PlayerActionStatus::Jump);
    // Ann is this client's own: its machine decides.
    EXPECT_EQ(twin.CurrPlayerState(), PlayerActionStatus::None);
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

TEST_F(StateMessagesTest, TheServerLeavesAPlayersAvatarToItsPlayer) {
    AddFloor(SERVER_OWNER);
    ann.PlayerStateManager.AvatarStatusSwitch.Set(true);
    const Vector3 start = ann.GetGameObject()->Position();
    // Steering gives the server a reason to move ann, so her staying in place means something.
    ann.PhysicMovement.Steer({1, 0}, {1, 0}, true);
    StepFrames(24);
    ASSERT_TRUE(ann.PlayerStateManager.CurrState());
    // The state machine does hold a state, Normal, but it is not written to the avatar, whose own
    // state stays None.
    EXPECT_EQ(ann.PlayerStateManager.CurrState()->Status(), PlayerActionStatus::Normal);
    EXPECT_EQ(ann.CurrPlayerState(), PlayerActionStatus::None);
    EXPECT_LT(Vector3::Distance(ann.GetGameObject()->Position(), start), 0.001f);
}

}  // namespace
}  // namespace qv::test
