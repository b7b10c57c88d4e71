#pragma once

#include <string>

namespace qv::voice {
class VoiceClient;
}

namespace qv {

/// The program's one voice client, which the map's channel joins and leaves.
voice::VoiceClient& VoiceChat();

/// Mutes or unmutes the voice of the client world's player with that user code; nothing when no player has it.
void LocalMuteUserByPlayerCode(const std::string& userCode, bool mute);

}  // namespace qv
