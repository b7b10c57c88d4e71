#pragma once

#include <cstdint>
#include <string>

#include "engine/tasks/task.h"

namespace qv {

/// The voice-chat service of a game: it asks the backend for a token to a channel, joins the relay with it through
/// `VoiceChat()`, and mutes the microphone, everyone or one player. The engine runs only in a client: on the room
/// server and in the editor every call does nothing and returns -1. Otherwise a call returns 0. Main thread only.
class VoiceChannelService {
public:
    static VoiceChannelService& Instance();

    /// Whether the voice engine runs in this process.
    static bool IsStarted();

    /// Joins `channel` as the voice user `uid`, leaving the channel before; nothing when already there as that uid.
    /// The join token is valid for a day from `timeStamp` (seconds), or from a minute after the previous one's when
    /// that is not earlier.
    int JoinChannel(const std::string& channel, const std::string& uid, uint32_t timeStamp);
    int LeaveChannel();
    /// Silences every other player (true), or hears again those not muted one by one.
    int MuteAllRomoteAudioStreams(bool mute);
    /// Stops sending the microphone (true), or sends it again.
    int MuteLocalAudioStream(bool mute);
    /// Mutes or unmutes the client world's player whose voice user id is `uid`, parsed as unsigned 32-bit.
    int SetRemoteVolumeByPlayerUid(const std::string& uid, bool mute);
    /// While the program is paused nothing is heard or sent; on resuming the mutes chosen hold again.
    int SetAudioStatus(bool isPause);

    /// The channel joined or being joined; empty for none.
    const std::string& Channel() const { return channel_; }
    /// The time stamp of the last join's token.
    uint32_t TokenTimeStamp() const { return timeStamp_; }
    bool IsRemoteMuted() const { return remoteMuted_; }
    bool IsLocalMuted() const { return localMuted_; }

    /// Forgets the channel and the answers still to come, as when a game ends.
    void Reset();
    /// Ends the voice engine's work as the program closes: the channel is left, the relay told, the mutes chosen
    /// forgotten and the voice sent in place of the microphone stopped.
    int DestroyVoice();

private:
    /// Asks the backend for the token of `channel_` and joins the relay that it names.
    void RequestToken();
    /// Gives the voice engine the mutes chosen, and those of a pause.
    void ApplyMutes() const;

    std::string channel_, uid_;
    uint32_t timeStamp_ = 0;
    bool remoteMuted_ = false, localMuted_ = false;
    /// Of the program, so that a game that ends or begins meanwhile keeps it.
    bool paused_ = false;
    TaskScope requests_;
};

/// The voice user id that scripts name by text: the signed 64-bit number (0 when the text is none), its remainder by
/// `divisor` with the dividend's sign, read as 32 bits: unsigned for `kJoinDivisor`, signed for `kVolumeDivisor`.
namespace VoiceUid {
inline constexpr int64_t kJoinDivisor = 4294967295;
inline constexpr int64_t kVolumeDivisor = 2147483647;
uint32_t ForJoin(const std::string& text);
int32_t ForVolume(const std::string& text);
}  // namespace VoiceUid

}  // namespace qv
