/*
 * Gives scripts control of voice chat and access to the text check. The server-side calls look
 * players up by guid among the server's entities, then either set a property on the player or send
 * a mute message to clients; an unknown guid makes them do nothing. The two calls for local audio
 * skip the players and act directly on this process's voice client.
 */
#include <charconv>

#include "characters/players/player.h"
#include "characters/players/players.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "net/chat/script_functions/script_functions.h"
#include "net/chat/text_filter.h"
#include "net/chat/voice_chat.h"
#include "net/chat/voice_client.h"
#include "net/room/messages/media_messages.h"
#include "net/room/output_msg_system.h"
#include "scripting/api/script_api.h"

namespace qv {
namespace {

/// Maps from before this version join the channel on the side that assigns it.
constexpr std::string_view kFirstVersionWithoutServerJoin = "1.1.29";

// Returns null when the server has no such player, which every caller tests before use.
QVPlayer* ServerPlayer(int32_t guid) {
    return CoreFunction::GetQVEntityByGuid<QVPlayer>(guid, SERVER_OWNER);
}

// Scripts name players by guid, but the mute messages carry the player's uid as text, so the id is
// converted here.
std::string UidText(const QVPlayer& player) {
    return std::to_string(player.Player.PlayerUid());
}

// Does nothing when the server side has no QVPlayers object.
void EnableVoice(bool open) {
    if (QVPlayers* players = QVPlayers::Of(SERVER_OWNER)) players->Players.OpenVoice.Set(open);
}

void ServerMuteAllUsers(bool mute) {
    OutputMsgSystem::SendToPlayer(kEveryPlayer, SC_MuteAllMsg{.IsMuteAll = mute});
}

// The message goes to everybody, not just to the player named in it, because the mute is meant for
// all listeners.
void ServerMuteUserByPlayerUid(int32_t guid, bool mute) {
    const QVPlayer* player = ServerPlayer(guid);
    if (!player) return;
    OutputMsgSystem::SendToPlayer(kEveryPlayer, SC_MuteBByServerMsg{.PlayerId = UidText(*player), .IsMute = mute});
}

// Only B receives the message, since only B's hearing of A changes. The reverse direction needs a
// second call with the guids swapped, and nothing is sent unless both players exist.
void ServerBlockPlayerVoicetoAnother(int32_t guidA, int32_t guidB, bool mute) {
    const QVPlayer* a = ServerPlayer(guidA);
    const QVPlayer* b = ServerPlayer(guidB);
    if (!a || !b) return;
    OutputMsgSystem::SendToPlayer(
        b->Player.PlayerUid(),
        SC_AMuteBByServerMsg{.PlayerAId = UidText(*a), .PlayerBId = UidText(*b), .IsMute = mute});
}

// -1 means that there is no such player; a player who left through ExitChannel reads 0 instead.
int32_t GetCurrentChannelId(int32_t guid) {
    const QVPlayer* player = ServerPlayer(guid);
    return player ? player->Player.VoiceChannel() : -1;
}

// Logged before the lookup, so a call with an unknown guid leaves a trace too.
void JoinChannel(int32_t guid, int32_t channel) {
    LogService::Log("JoinChannel player {0} channel {1}", guid, channel);
    QVPlayer* player = ServerPlayer(guid);
    if (!player) return;
    player->Player.VoiceChannel.Set(channel);
    if (ScriptApiHelper::IsVersionBefore(AppConst().CurStudioMapVersion(), kFirstVersionWithoutServerJoin)) {
        // TODO(net/chat): join the voice channel here too, in a process with a started voice engine (a local game)
    }
}

void MuteRemoteAudioForLua(bool mute, int32_t /*owner*/) {
    VoiceChat().MuteAllSpeakers(mute);
}

// The voice client takes the opposite sense, microphone on, hence the negation: mute true switches
// it off. The owner argument is accepted and ignored, as in MuteRemoteAudioForLua.
void MuteLocalAudioForLua(bool mute, int32_t /*owner*/) {
    VoiceChat().SetMicrophoneOn(!mute);
}

void ExitChannel(int32_t guid) {
    if (QVPlayer* player = ServerPlayer(guid)) player->Player.VoiceChannel.Set(0);
}

}  // namespace

// The two filter variables are bound by address to the shared TextFilterState, so scripts and the
// filter functions see the same indices.
void BindVoiceAndFilter(ScriptApi& api) {
    ScriptApiHelper::TextFilterState& filter = ScriptApiHelper::TextFilterState::Get();
    api.Helper()
        .Variable("FilterTxtIndex", &filter.FilterTxtIndex)
        .Variable("FilterTxtNeedIndex", &filter.FilterTxtNeedIndex)
        .Function("GetFilterText", &ScriptApiHelper::GetFilterText,
                  "text, index: the verdict comes as event 106 keyed by the index, with the status and the text")
        .Function("GetFilter", &ScriptApiHelper::GetFilter, "text, type")
        .Function("GetFilterTextCallBack", &ScriptApiHelper::GetFilterTextCallBack, "status, text")
        .Function("EnableVoice", &EnableVoice, "open: switches the game's voice chat on or off")
        .Function("ServerMuteAllUsers", &ServerMuteAllUsers, "mute: everybody's voice")
        .Function("ServerMuteUserByPlayerUid", &ServerMuteUserByPlayerUid, "playerGuid, mute: for everybody")
        .Function("ServerBlockPlayerVoicetoAnother", &ServerBlockPlayerVoicetoAnother,
                  "playerGuidA, playerGuidB, mute: A's voice for B")
        .Function("GetCurrentChannelId", &GetCurrentChannelId, "playerGuid: the voice channel, or -1")
        .Function("JoinChannel", &JoinChannel, "playerGuid, channel")
        .Function("ExitChannel", &ExitChannel, "playerGuid")
        .Function("MuteRemoteAudioForLua", &MuteRemoteAudioForLua, "mute, owner: every other player's voice")
        .Function("MuteLocalAudioForLua", &MuteLocalAudioForLua, "mute, owner: the local microphone");
}

}  // namespace qv
