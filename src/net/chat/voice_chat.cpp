#include "net/chat/voice_chat.h"

#include "characters/players/player.h"
#include "characters/players/players.h"
#include "core/object_model/owner.h"
#include "net/chat/voice_client.h"

namespace qv {

voice::VoiceClient& VoiceChat() {
    // Never destroyed: its streams belong to the mixer, which outlives every static.
    static auto& client = *new voice::VoiceClient;
    return client;
}

void LocalMuteUserByPlayerCode(const std::string& userCode, bool mute) {
    const QVPlayers* players = QVPlayers::Of(CLIENT_OWNER);
    const QVPlayer* player = players ? players->GetPlayerByUserCode(userCode) : nullptr;
    // The relay names each speaker by the account that its token was issued to, which it can vouch for.
    if (player) VoiceChat().MuteSpeaker(player->Player.Account(), mute);
}

}  // namespace qv
