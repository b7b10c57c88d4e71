/*
 * Checks when the client is told to join or leave a voice channel, by counting what PlayerHooks
 * emits. The first test feeds server messages in through the room wire, the second changes the
 * voice settings and the player's own values. No voice service takes part: the subscriptions stand
 * at the end of the path and note the calls.
 */
#include "characters/players/player.h"
#include "characters/players/player_hooks.h"
#include "characters/players/player_voice.h"
#include "characters/players/players.h"
#include "characters/players/players_module.h"
#include "fixtures/avatar/avatar_test.h"
#include "fixtures/room/room_wire.h"
#include "net/room/messages/media_messages.h"
#include "world/settings/settings_module.h"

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

TEST_F(VoiceOrdersTest, TheLocalPlayerIsInItsChannelOnlyWhileVoiceIsOpenAndItSpeaksOrListens) {
    RegisterPlayerClasses();
    RegisterSettingClasses();
    Root(FrameWorkType::GameSetting, CLIENT_OWNER);
    auto& players = static_cast<QVPlayers&>(Root(FrameWorkType::Players, CLIENT_OWNER));
    players.Players.OpenVoice.Set(true);
    std::vector<std::string> joined;
    int left = 0;
    const Subscription onJoined = PlayerHooks::Get().joinVoiceChannel.Connect(
        [&](std::string_view channel, QVPlayer&) { joined.emplace_back(channel); });
    const Subscription onLeft = PlayerHooks::Get().leaveVoiceChannel.Connect([&] { ++left; });

    // Both the microphone and the speaker start muted.
    QVPlayer& player = MakeEntity<QVPlayer>(CLIENT_OWNER);
    // The id is set before the player enters the world, so it is already the local player when it
    // is put among the players.
    player.Player.PlayerUid.Set(kLocalUid);
    player.Player.VoiceChannel.Set(7);
    player.EnterWorld();
    player.SetParent(&players);
    EXPECT_TRUE(joined.empty());
    // Voice is open and a channel is set, so one unmuted device is all that was missing. The
    // channel number is passed on as text.
    player.Voice.SetIsLocalMuteMic(false);
    EXPECT_EQ(joined, std::vector<std::string>{"7"});

    // Closed for the game, a channel is left, and a new one is not joined.
    left = 0;
    players.Players.OpenVoice.Set(false);
    player.Player.VoiceChannel.Set(8);
    EXPECT_EQ(joined.size(), 1u);
    // Closing voice and changing the channel while it is closed together ask twice to leave, and
    // neither asks to join.
    EXPECT_EQ(left, 2);
}

}  // namespace
}  // namespace qv::test
