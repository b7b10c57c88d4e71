#pragma once

#include <string_view>

namespace qv {

class QVPlayer;

/// Decides whether a player is in the game's voice channel. Only the client world acts on it.
class PlayerVoice {
public:
    explicit PlayerVoice(QVPlayer& player) : player_(player) {}

    /// Joins if the game has voice, the player has a channel and would either speak or listen; otherwise leaves.
    void TryJoinChannel();
    /// The player's channel is new.
    void OnVoiceChannel();

    // What the player wants. Both start muted.
    bool IsLocalMutedMic() const { return isLocalMutedMic_; }
    bool IsLocalMutedVoice() const { return isLocalMutedVoice_; }
    void SetIsLocalMuteMic(bool muted);
    void SetIsLocalMuteVoice(bool muted);

    // What the server says. Another player is named by their uid in decimal.
    void SetServerEnable(bool enabled);
    void SetMuteAllPlayerByServer(bool muted);
    void MuteOtherPlayerByServer(std::string_view playerId, bool muted);
    void SetAMuteBPlayerByServer(std::string_view playerId, bool muted);

private:
    bool IsSilentByChoice() const { return isLocalMutedMic_ && isLocalMutedVoice_; }
    void OnLocalMute(bool muted);

    QVPlayer& player_;
    bool isLocalMutedMic_ = true;
    bool isLocalMutedVoice_ = true;
    bool isServerEnable_ = true;
    bool isMuteAllByServer_ = false;
};

/// Registers the client's handlers of the server's orders to mute.
void RegisterVoiceHandlers();

}  // namespace qv
