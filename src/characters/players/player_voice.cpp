/*
 * Decides when the local player joins or leaves a voice channel, and passes the server's mute
 * orders on. Changes of channel, local mutes and server switches end in TryJoinChannel or
 * ExitChannel, which only emit PlayerHooks signals; the voice service behind them does the work.
 */
#include "characters/players/player_voice.h"

#include "characters/players/player.h"
#include "characters/players/player_hooks.h"
#include "characters/players/players.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/media_messages.h"
#include "world/settings/game_setting.h"

namespace qv {
namespace {

void ExitChannel() {
    PlayerHooks::Get().leaveVoiceChannel.Emit();
}

template <class Record>
void OnOrder(void (*obey)(PlayerVoice&, const Record&)) {
    ClientCmdProcessSystem::On<Record>([obey](const Record& order) {
        // The local player is looked up when an order arrives, so handlers can be registered
        // before there is one. Orders that come without one are dropped.
        if (QVPlayer* player = QVPlayer::Local()) obey(player->Voice, order);
    });
}

}  // namespace

// Weighs the whole state afresh, so it can also end in leaving. Channel 7 is joined as "7" if
// voice is open and no mute holds; channel 0 means leaving. Without game settings, a shown voice
// service or a Players root it does neither.
void PlayerVoice::TryJoinChannel() {
    const QVGameSetting* settings = QVGameSetting::Of(player_.owner);
    const QVPlayers* root = QVPlayers::Of(player_.owner);
    if (!settings || !settings->GameSetting.IsVoiceServiceShow() || !root) return;

    const bool isOpen = root->Players.OpenVoice();
    const int32_t channel = player_.Player.VoiceChannel();
    LogService::Log("TryJoinChannel{0}--{1}", BoolText(isOpen), channel);
    if (isOpen && channel != 0 && !IsSilentByChoice() && !isMuteAllByServer_) {
        LogService::Log("TryJoinChannel{0}--{1}成功进入", BoolText(isOpen), channel);
        PlayerHooks::Get().joinVoiceChannel.Emit(std::to_string(channel), player_);
    } else {
        LogService::Log("TryJoinChannel{0}--{1}开始退出", BoolText(isOpen), channel);
        ExitChannel();
    }
}

void PlayerVoice::OnVoiceChannel() {
    // The field also changes on the entities of other players, whose channels must not move this
    // process.
    if (!player_.IsLocalPlayer()) return;
    LogService::Log("player -- SetVoiceChannel == {0}", player_.Player.VoiceChannel());
    TryJoinChannel();
}

void PlayerVoice::SetIsLocalMuteMic(bool muted) {
    isLocalMutedMic_ = muted;
    OnLocalMute(muted);
}

void PlayerVoice::SetIsLocalMuteVoice(bool muted) {
    isLocalMutedVoice_ = muted;
    OnLocalMute(muted);
}

void PlayerVoice::OnLocalMute(bool muted) {
    if (!player_.IsClientEntity()) return;
    if (!muted) TryJoinChannel();
    // Lifting one mute need not end the silence, since the other may still hold, so this is tested
    // in both cases.
    if (IsSilentByChoice()) ExitChannel();
}

void PlayerVoice::SetServerEnable(bool enabled) {
    // The exchange stores the new value and compares it with the old, so a repeated order neither
    // joins nor leaves again. On an entity outside the client world the flag stays untouched.
    if (!player_.IsClientEntity() || std::exchange(isServerEnable_, enabled) == enabled) return;
    if (!enabled || isMuteAllByServer_ || IsSilentByChoice()) return ExitChannel();
    TryJoinChannel();
}

void PlayerVoice::SetMuteAllPlayerByServer(bool muted) {
    if (!player_.IsClientEntity() || std::exchange(isMuteAllByServer_, muted) == muted) return;
    if (muted) return ExitChannel();
    TryJoinChannel();
}

void PlayerVoice::MuteOtherPlayerByServer(std::string_view playerId, bool muted) {
    if (!player_.IsClientEntity()) return;
    LogService::Log("MuteOtherPlayerByServer   {0}  :  {1}", playerId, BoolText(muted));
    PlayerHooks::Get().muteRemoteVoice.Emit(playerId, muted);
}

// Has no client test of its own; the registered handler reaches it through QVPlayer::Local, which
// searches the client world.
void PlayerVoice::SetAMuteBPlayerByServer(std::string_view playerId, bool muted) {
    PlayerHooks::Get().muteRemoteVoice.Emit(playerId, muted);
}

void RegisterVoiceHandlers() {
    OnOrder<SC_AMuteBByServerMsg>([](auto& voice, const auto& order) {
        voice.SetAMuteBPlayerByServer(order.PlayerAId.value_or(""), order.IsMute);
    });
    OnOrder<SC_MuteBByServerMsg>([](auto& voice, const auto& order) {
        voice.MuteOtherPlayerByServer(order.PlayerId.value_or(""), order.IsMute);
    });
    OnOrder<SC_MuteAllMsg>([](auto& voice, const auto& order) { voice.SetMuteAllPlayerByServer(order.IsMuteAll); });
    // The order to leave holds whatever the record says, and with or without a local player.
    ClientCmdProcessSystem::On<SC_LAgoraByServerMsg>([](const SC_LAgoraByServerMsg&) { ExitChannel(); });
}

}  // namespace qv
