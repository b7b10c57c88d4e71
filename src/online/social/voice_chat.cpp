/*
 * Holds the process's single voice client and mutes a player by user code: the code is looked up
 * among the client world's players, and the uid found goes as text to the voice channel service.
 */
#include "online/social/voice_chat.h"

#include "characters/players/player.h"
#include "characters/players/players.h"
#include "core/object_model/owner.h"
#include "online/social/voice_channel.h"
#include "online/social/voice_client.h"

namespace qv {

voice::VoiceClient& VoiceChat() {
    // Never destroyed: its streams belong to the mixer, which outlives every static.
    static auto& client = *new voice::VoiceClient;
    return client;
}

void LocalMuteUserByPlayerCode(const std::string& userCode, bool mute) {
    // May be null, which ends the same way as a code that no player has.
    const QVPlayers* players = QVPlayers::Of(CLIENT_OWNER);
    const QVPlayer* player = players ? players->GetPlayerByUserCode(userCode) : nullptr;
    if (player)
        VoiceChannelService::Instance().SetRemoteVolumeByPlayerUid(std::to_string(player->Player.PlayerUid()), mute);
}

}  // namespace qv
