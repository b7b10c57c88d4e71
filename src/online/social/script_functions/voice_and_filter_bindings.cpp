/*
 * Gives Lua scripts their voice chat controls and text checks. Calls for the server world find a
 * player by GUID, then set a property on it or send messages to clients; calls for the local
 * player go to the single voice service of the process. The functions ending in ForLua take the
 * world as an argument and act in the client world alone. Channel names and token times come from
 * the client network service, so the room and the match stamp have to be set there before a join.
 */
#include <charconv>

#include "characters/players/player.h"
#include "characters/players/players.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "net/room/messages/media_messages.h"
#include "net/room/output_msg_system.h"
#include "online/social/script_functions/script_functions.h"
#include "online/social/social_events.h"
#include "online/social/text_filter.h"
#include "online/social/voice_channel.h"
#include "online/social/voice_channel_name.h"
#include "online/social/voice_chat.h"
#include "online/social/voice_client.h"
#include "online/sync/client/client_network_service.h"
#include "scripting/api/script_api.h"
#include "scripting/host/events/lua_cmd_service.h"

namespace qv {
namespace {

/// How long after the match began a join token starts, in seconds.
constexpr uint32_t kTokenLifetime = 600;
/// Maps from before this version join the channel on the side that assigns it.
constexpr std::string_view kFirstVersionWithoutServerJoin = "1.1.29";

// The lookup can give null, and each caller tests for it before using the player.
QVPlayer* ServerPlayer(int32_t guid) {
    return CoreFunction::GetQVEntityByGuid<QVPlayer>(guid, SERVER_OWNER);
}

std::string UidText(const QVPlayer& player) {
    return std::to_string(player.Player.PlayerUid());
}

/// The client-side controls act in the client world alone; asked for another, they only say so.
bool OnClient(const char* function, int32_t owner) {
    if (owner == CLIENT_OWNER) return true;
    LogService::Log("{0} acts in the client world only, not in {1}", function, owner);
    return false;
}

VoiceChannelService& Voice() {
    return VoiceChannelService::Instance();
}

/// The room's own voice channel, or the numbered one.
std::string RoomChannel(std::string_view channel = {}) {
    // The room is read at each call, so a name built before a change of room differs from one
    // built after it.
    return voice::RoomChannelName(ClientNetworkService::Singleton().RoomId, channel);
}

uint32_t TokenTimeStamp() {
    // A match stamp of 1000 gives 1600. The result stays the same while the stamp does; the voice
    // service moves it on when a later join needs a later time.
    return ClientNetworkService::Singleton().matchTimeStamp + kTokenLifetime;
}

void JoinChannelForLua(const std::string& uid, int32_t owner) {
    if (OnClient("JoinChannelForLua", owner)) {
        // ForJoin reduces the uid to a 32-bit number and takes a text that is no number as 0. No
        // channel number is passed, so this joins the room's own channel.
        Voice().JoinChannel(RoomChannel(), std::to_string(VoiceUid::ForJoin(uid)), TokenTimeStamp());
    }
}

void LeaveChannelForLua(int32_t owner) {
    if (OnClient("LeaveChannelForLua", owner)) Voice().LeaveChannel();
}

// Changes the voice service alone, whereas LocalMuteAllUsers also notes the choice on the local
// player.
void MuteRemoteAudioForLua(bool mute, int32_t owner) {
    if (OnClient("MuteRemoteAudioForLua", owner)) Voice().MuteAllRomoteAudioStreams(mute);
}

void MuteLocalAudioForLua(bool mute, int32_t owner) {
    if (OnClient("MuteLocalAudioForLua", owner)) Voice().MuteLocalAudioStream(mute);
}

void SetRemoteVolumeByPlayerUidForLua(const std::string& uid, bool mute, int32_t owner) {
    if (!OnClient("SetRemoteVolumeByPlayerUidForLua", owner)) return;
    // The service parses this text as uint32_t and casts it back to int32_t, so the signed result
    // of ForVolume is written in unsigned form: -5 travels as 4294967291 and is read back as -5.
    Voice().SetRemoteVolumeByPlayerUid(std::to_string(static_cast<uint32_t>(VoiceUid::ForVolume(uid))), mute);
}

QVPlayer* ClientPlayer(int32_t guid) {
    return CoreFunction::GetQVEntityByGuid<QVPlayer>(guid, CLIENT_OWNER);
}

void OpenLocalMic(const std::string& guid, bool open) {
    // A text that is no number and a GUID without a player end in the same exception. It is thrown
    // before anything changes, so the player's flag and the microphone keep their state.
    const auto number = ParseNumber<int32_t>(guid);
    QVPlayer* player = number ? ClientPlayer(*number) : nullptr;
    if (!player) throw std::invalid_argument("no player of the client world has the GUID " + guid);
    // Both calls take a mute flag, the opposite of `open`: opening passes false to each. The
    // player object holds the flag and the service switches the stream.
    player->Voice.SetIsLocalMuteMic(!open);
    Voice().MuteLocalAudioStream(!open);
}

// An unknown GUID is ignored here, where OpenLocalMic throws. The service looks players up by uid,
// so the GUID is exchanged for one first.
void LocalMuteUserByPlayerUid(int32_t guid, bool mute) {
    if (const QVPlayer* player = ClientPlayer(guid)) {
        Voice().SetRemoteVolumeByPlayerUid(std::to_string(player->Player.PlayerUid()), mute);
    }
}

void LocalMuteAllUsers(bool mute) {
    // Without a local player there is no object to hold the flag, but the voices are still muted.
    if (QVPlayer* player = QVPlayer::Local()) player->Voice.SetIsLocalMuteVoice(mute);
    Voice().MuteAllRomoteAudioStreams(mute);
}

/// A desktop has no permission to ask for: recording is allowed.
void QueryRecordLimit() {
    LogService::Log("No Android QueryRecordLimit -> {0}", "True");
    // The event is raised during this call, so a script has to be listening for it before it asks.
    LuaCmdService::ProcessLuaEvent(CLIENT_OWNER, LuaCmdService::OnlyEventType, kRecordLimitAnswered, 0);
}

void EnableVoice(bool open) {
    // Does nothing where the server world has no players object.
    if (QVPlayers* players = QVPlayers::Of(SERVER_OWNER)) players->Players.OpenVoice.Set(open);
}

void ServerMuteAllUsers(bool mute) {
    // The mute goes out as a message only; no property on the server side records it.
    OutputMsgSystem::SendToPlayer(kEveryPlayer, SC_MuteAllMsg{.IsMuteAll = mute});
}

// Takes a GUID, despite the name; the uid that the message carries is looked up from it. An
// unknown GUID sends nothing.
void ServerMuteUserByPlayerUid(int32_t guid, bool mute) {
    const QVPlayer* player = ServerPlayer(guid);
    if (!player) return;
    OutputMsgSystem::SendToPlayer(kEveryPlayer, SC_MuteBByServerMsg{.PlayerId = UidText(*player), .IsMute = mute});
}

// Works in one direction: the message goes to B alone. To silence two players for each other takes
// two calls, (1, 2) and then (2, 1). Nothing is sent unless both GUIDs are found.
void ServerBlockPlayerVoicetoAnother(int32_t guidA, int32_t guidB, bool mute) {
    const QVPlayer* a = ServerPlayer(guidA);
    const QVPlayer* b = ServerPlayer(guidB);
    if (!a || !b) return;
    OutputMsgSystem::SendToPlayer(
        b->Player.PlayerUid(),
        SC_AMuteBByServerMsg{.PlayerAId = UidText(*a), .PlayerBId = UidText(*b), .IsMute = mute});
}

// -1 means that there is no such player, while a player who has left through ExitChannel reports
// 0.
int32_t GetCurrentChannelId(int32_t guid) {
    const QVPlayer* player = ServerPlayer(guid);
    return player ? player->Player.VoiceChannel() : -1;
}

void JoinChannel(int32_t guid, int32_t channel) {
    LogService::Log("JoinChannel player {0} channel {1}", guid, channel);
    QVPlayer* player = ServerPlayer(guid);
    if (!player) return;
    player->Player.VoiceChannel.Set(channel);
    // The property above is set for every map version. The comparison is strict, so 1.1.29 (1129)
    // and 1.1.30 (1130) stop there, while 1.1.28 (1128) also joins from here. A version that is no
    // number counts as 0 and takes this branch too.
    if (ScriptApiHelper::IsVersionBefore(AppConst().CurStudioMapVersion(), kFirstVersionWithoutServerJoin)) {
        // Does something only where the server world shares a process with a started voice engine: a local game.
        Voice().JoinChannel(RoomChannel(std::to_string(channel)), UidText(*player), TokenTimeStamp());
    }
}

void ExitChannel(int32_t guid) {
    if (QVPlayer* player = ServerPlayer(guid)) player->Player.VoiceChannel.Set(0);
}

}  // namespace

// GetFilterTextCallBack is bound three times under one script name: with a status and a text, with
// a code and a verdict, and with a status alone. The address of an overloaded function is
// ambiguous, so a cast picks the first; the lambdas spell out the parameters of the other two.
void BindVoiceAndFilter(ScriptApi& api) {
    // Scripts get pointers to these two fields, so the state has to outlive the script API; it is
    // a function-local static for that reason. An index written by a script is the one that the
    // text form of GetFilterTextCallBack uses next.
    ScriptApiHelper::TextFilterState& filter = ScriptApiHelper::TextFilterState::Get();
    api.Helper()
        .Variable("FilterTxtIndex", &filter.FilterTxtIndex)
        .Variable("FilterTxtNeedIndex", &filter.FilterTxtNeedIndex)
        .Function("GetFilterText", &ScriptApiHelper::GetFilterText,
                  "text, index: the verdict comes as event 106 keyed by the index, with the status and the text")
        .Function("GetFilter", &ScriptApiHelper::GetFilter, "text, type")
        .Function("GetFilterTextCallBack",
                  static_cast<void (*)(int32_t, const std::string&)>(&ScriptApiHelper::GetFilterTextCallBack),
                  "status, text: raises event 106 keyed by the latest index")
        .Function(
            "GetFilterTextCallBack",
            [](int32_t code, const FilterData& data) { ScriptApiHelper::GetFilterTextCallBack(code, data); },
            "framework only; code, verdict: hands the verdict to the name rules")
        .Function(
            "GetFilterTextCallBack", [](int32_t status) { ScriptApiHelper::GetFilterTextCallBack(status, ""); },
            "status: the same with an empty text")
        .Function("EnableVoice", &EnableVoice, "open: switches the game's voice chat on or off")
        .Function("ServerMuteAllUsers", &ServerMuteAllUsers, "mute: everybody's voice")
        .Function("ServerMuteUserByPlayerUid", &ServerMuteUserByPlayerUid, "playerGuid, mute: for everybody")
        .Function("ServerBlockPlayerVoicetoAnother", &ServerBlockPlayerVoicetoAnother,
                  "playerGuidA, playerGuidB, mute: A's voice for B")
        .Function("GetCurrentChannelId", &GetCurrentChannelId, "playerGuid: the voice channel, or -1")
        .Function("JoinChannel", &JoinChannel, "playerGuid, channel")
        .Function("ExitChannel", &ExitChannel, "playerGuid")
        .Function("MuteRemoteAudioForLua", &MuteRemoteAudioForLua, "mute, owner: every other player's voice")
        .Function("MuteLocalAudioForLua", &MuteLocalAudioForLua, "mute, owner: the local microphone")
        .Function("JoinChannelForLua", &JoinChannelForLua, "uid, owner: joins the room's channel as that voice user")
        .Function("LeaveChannelForLua", &LeaveChannelForLua, "owner")
        .Function("SetRemoteVolumeByPlayerUidForLua", &SetRemoteVolumeByPlayerUidForLua,
                  "uid, mute, owner: one other player's voice")
        .Function("OpenLocalMic", &OpenLocalMic, "playerGuid, open: the microphone; an error for no such player")
        .Function("LocalMuteUserByPlayerCode", &LocalMuteUserByPlayerCode, "userCode, mute: that player's voice")
        .Function("LocalMuteUserByPlayerUid", &LocalMuteUserByPlayerUid, "playerGuid, mute: that player's voice")
        .Function("LocalMuteAllUsers", &LocalMuteAllUsers, "mute: every other player's voice")
        .Function("QueryRecordLimit", &QueryRecordLimit, "the answer comes as event 43");
}

}  // namespace qv
