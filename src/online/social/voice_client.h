#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "online/social/voice_codec.h"

namespace qv::audio {
class Capture;
class Stream;
}  // namespace qv::audio

namespace qv::voice {

/// One user's end of a voice channel: records, encodes and sends its own voice to the relay, and plays each other
/// speaker's on a stream of its own. Everything happens in `Update`, on the main thread.
class VoiceClient {
public:
    enum class State { Out, Joining, Joined };

    VoiceClient();
    ~VoiceClient();
    VoiceClient(const VoiceClient&) = delete;
    VoiceClient& operator=(const VoiceClient&) = delete;

    /// Asks the relay at `host`:`port` to let this user in with `token`, leaving any channel first. False if no
    /// socket could be made; the answer comes in `Update`.
    bool Join(const std::string& host, int port, const std::string& token);
    /// Says goodbye to the relay, and stops every speaker.
    void Leave();
    State GetState() const { return state_; }

    /// Where the user's voice comes from; without one only `Speak` sends anything.
    void SetCapture(std::unique_ptr<audio::Capture> capture);
    /// A recording (48 kHz mono) spoken over and over in place of the microphone, at the pace of the clock, from
    /// the next `Update`; an empty one stops it.
    void SetRecordedVoice(std::vector<int16_t> samples);
    /// Sends recorded samples (48 kHz mono) as if the microphone had heard them.
    void Speak(std::span<const int16_t> samples);
    /// Whether the user's own voice goes out.
    void SetMicrophoneOn(bool on);
    bool IsMicrophoneOn() const { return microphoneOn_; }
    /// Stops hearing one speaker, or hears them again.
    void MuteSpeaker(const std::string& user, bool muted);
    bool IsSpeakerMuted(const std::string& user) const;
    /// Stops hearing everyone, or hears again those not muted one by one.
    void MuteAllSpeakers(bool muted);

    /// The level of the user's own voice as it is sent, 1 as recorded.
    void SetRecordVolume(float volume) { recordVolume_ = volume; }
    /// The level of the others as they are heard, 1 as sent.
    void SetPlaybackVolume(float volume);
    float RecordVolume() const { return recordVolume_; }
    float PlaybackVolume() const { return playbackVolume_; }

    /// Sends what the microphone has recorded and plays what has arrived; returns how many frames arrived.
    size_t Update();
    /// Frames of the user's own voice sent since joining.
    uint32_t FramesSent() const { return nextSequence_; }

    /// The speakers heard so far in this channel, in the order they first spoke.
    std::vector<std::string> Speakers() const;
    /// In bits a second.
    int Bitrate() const { return encoder_.Bitrate(); }

private:
    struct Speaker {
        std::unique_ptr<Decoder> decoder;
        std::unique_ptr<audio::Stream> stream;
        std::optional<uint32_t> lastSequence;
        size_t order = 0;
    };

    void Send(const std::vector<uint8_t>& bytes) const;
    /// Whether it was a frame of sound.
    bool Receive(std::span<const uint8_t> datagram);
    void Play(const std::string& user, uint32_t sequence, std::span<const uint8_t> packet);
    void CloseSocket();

    int socket_ = -1;
    State state_ = State::Out;
    std::string token_;
    std::unique_ptr<audio::Capture> capture_;
    std::vector<int16_t> recordedVoice_;
    /// The next sample of the recording to speak, and the clock's time when the last were spoken.
    size_t recordedAt_ = 0;
    std::optional<double> recordedUntil_;
    Encoder encoder_;
    /// Samples that do not yet fill a frame.
    std::vector<int16_t> unsent_;
    uint32_t nextSequence_ = 0;
    bool microphoneOn_ = true;
    float recordVolume_ = 1;
    float playbackVolume_ = 1;
    std::map<std::string, Speaker> speakers_;
    std::vector<std::string> muted_;
    bool allMuted_ = false;
};

}  // namespace qv::voice
