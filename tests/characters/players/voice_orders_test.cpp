#include "characters/players/player_hooks.h"
#include "characters/players/player_voice.h"
#include "fixtures/avatar/avatar_test.h"
#include "fixtures/room/room_wire.h"
#include "net/room/messages/media_messages.h"

namespace qv::test {
namespace {

class VoiceOrdersTest : public AvatarTest {
protected:
    VoiceOrdersTest() { RegisterVoiceHandlers(); }
};

TEST_F(VoiceOrdersTest, OnlyTheOrderToLeaveTakesTheClientOutOfItsVoiceChannel) {
    const RoomWire wire;
    int left = 0;
    const Subscription onLeft = PlayerHooks::Get().leaveVoiceChannel.Connect([&] { ++left; });
    RoomWire::ToClient(MsgType::MsgTypeScEAgoraByServerMsg, SC_EAgoraByServerMsg{});
    EXPECT_EQ(left, 0);
    RoomWire::ToClient(MsgType::MsgTypeScLAgoraByServerMsg, SC_LAgoraByServerMsg{});
    EXPECT_EQ(left, 1);
}

}  // namespace
}  // namespace qv::test
