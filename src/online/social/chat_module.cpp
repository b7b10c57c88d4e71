#include "online/social/chat_module.h"

#include "characters/players/player.h"
#include "characters/players/player_hooks.h"
#include "core/object_model/owner.h"
#include "core/runtime/log_service.h"
#include "engine/scene/frame_loop.h"
#include "net/web/web_hooks.h"
#include "online/social/chat_helper.h"
#include "online/social/friends.h"
#include "online/social/friends_state.h"
#include "online/social/im_manager.h"
#include "online/social/script_functions/script_functions.h"
#include "online/social/social_events.h"
#include "online/social/voice_channel.h"
#include "online/social/voice_channel_name.h"
#include "online/social/voice_chat.h"
#include "online/social/voice_client.h"
#include "online/sync/client/client_network_service.h"
#include "online/sync/client/client_room_hooks.h"
#include "scripting/host/events/event_meanings.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/settings/game_setting_service.h"

namespace qv {
namespace {

/// How long after the match began a join token starts, in seconds.
constexpr uint32_t kTokenLifetime = 600;

void ConnectChat() {
    PlayerHooks::Get()
        .localPlayerStarted
        .Connect([](QVPlayer&) {
            ScriptApiHelper::OnLocalPlayerStarted();
            const uint64_t room = ClientNetworkService::Singleton().RoomId;
            if (room != 0) IMManager::Instance().JoinRoomChat(std::to_string(room));
        })
        .Detach();
    // The framework's handlers hear every message; a map's cannot ask for this event.
    IMManager::Instance()
        .messageReceived
        .Connect([](const ChatMessage& message) {
            LuaCmdService::CallLuaEvent(CLIENT_OWNER, LuaCmdService::OnlyEventType, kChatMessageReceived, message.from,
                                        message.content, message.type, message.room);
        })
        .Detach();
    FrameLoop::On(Phase::Update).Connect(&IMCallBackService::Update).Detach();
    FrameLoop::On(Phase::Update).Connect([] { VoiceChat().Update(); }).Detach();
    // The local player's own component decides when to be in the room's channel.
    PlayerHooks& player = PlayerHooks::Get();
    player.joinVoiceChannel
        .Connect([](std::string_view channel, QVPlayer& local) {
            const ClientNetworkService& room = ClientNetworkService::Singleton();
            VoiceChannelService::Instance().JoinChannel(voice::RoomChannelName(room.RoomId, channel),
                                                        std::to_string(local.Player.PlayerUid()),
                                                        room.matchTimeStamp + kTokenLifetime);
        })
        .Detach();
    player.leaveVoiceChannel.Connect([] { VoiceChannelService::Instance().LeaveChannel(); }).Detach();
    player.muteRemoteVoice
        .Connect([](std::string_view uid, bool muted) {
            VoiceChannelService::Instance().SetRemoteVolumeByPlayerUid(std::string(uid), muted);
        })
        .Detach();
    // One who follows a friend from a game into another room stops hearing this room's chat and leaves the game; the
    // next room's chat starts when the player does there.
    WebHooks::Get().followingFriend.Connect(&ChatHelper::QuitCurrentRoomForJoinRoom).Detach();
    // A kicked player leaves the chat and the voice channel before being told why.
    ClientRoomHooks::Get()
        .kicked
        .Connect([] {
            VoiceChannelService::Instance().LeaveChannel();
            IMManager::Instance().LeaveRoomChat();
            IMManager::Instance().Disconnect();
        })
        .Detach();
    // A line said once the room's connection has gone would reach nobody who is still playing there.
    ClientRoomHooks::Get().disconnected.Connect([] { IMManager::Instance().LoseRoomChat(); }).Detach();
    // Whoever leaves the room for another room leaves its voice channel, or would go on being heard by the players left
    // behind, and closes its chat connection before it moves, as one who goes back to the lobby does.
    ClientRoomHooks::Get()
        .leaving
        .Connect([] {
            try {
                VoiceChannelService::Instance().LeaveChannel();
                LogService::Log("normal  玩家退出语音频道");
            } catch (const std::exception&) {
                LogService::Log("Exception  玩家退出语音频道");
            }
            IMManager::Instance().Disconnect();
        })
        .Detach();
    QVGameSettingService::VoiceChatVolumes()
        .Connect([](int32_t recording, int32_t playback) {
            VoiceChat().SetRecordVolume(float(recording) / 100);
            VoiceChat().SetPlaybackVolume(float(playback) / 100);
        })
        .Detach();
    FrameLoop::Resetting()
        .Connect([] {
            IMManager::Instance().LeaveRoomChat();
            IMManager::Instance().Disconnect();
            VoiceChannelService::Instance().LeaveChannel();
            VoiceChat().Leave();
            FriendsState::Get() = {};
        })
        .Detach();
}

}  // namespace

/// The events that friends, chat, the text check, voice and the host app raise to scripts. Those of friends and chat
/// are the framework's alone: map code cannot handle them.
void DeclareSocialEvents() {
    static constexpr EventMeaning kEvents[] = {
        {kPlayerInfoFound, "GetPlayerInfo", false, "profile",
         "framework only: the profile that GetPlayerInfo asked for by IM id arrived"},
        {kChatMessageReceived, "OnNewChatMessage", false, "sender's IM id, text, type, room",
         "framework only: a chat message arrived; type 1 is text and 12 an invitation to a map, and room is empty "
         "for a private one"},
        {kFriendListChanged, "OnFriendListReflesh", false, "friends",
         "framework only: the friend list arrived, or a friend was removed from it"},
        {kRecordLimitAnswered, "__Mobile_Phone_QueryRecordLimit", false, "answer",
         "the host app answered whether it may record"},
        {kFriendStatusesReceived, "GetAllFriendStatus", false, "statuses",
         "framework only: the friends' game statuses arrived"},
        {kFriendChecked, "RefleshJumpView", false, "is friend",
         "framework only: whether the player that CheckFriend asked about is a friend"},
        {kFriendInfoReceived, "NewFriendInfo", false, "player",
         "framework only: NewFriendInfo passed on a player's record"},
        {kTextChecked, "GetFilterText_", true, "index, status, text",
         "the check that GetFilterText asked for under that index answered, with the checker's status and the text as "
         "it may be shown"},
    };
    DeclareEvents(kEvents);
}

Module ChatModule() {
    return {.events = DeclareSocialEvents, .connect = ConnectChat, .scripts = [](ScriptApi& api) {
                BindFriends(api);
                BindVoiceAndFilter(api);
                BindStores(api);
                BindDeviceServices(api);
            }};
}

}  // namespace qv
