/*
 * Carries one user's voice both ways over a nonblocking UDP socket. Join sends the token and waits
 * in Joining; from then on Update drives everything, passing microphone or recorded samples to
 * Speak, which cuts, encodes and sends them, and draining the socket into Receive, which hands
 * sound to Play. Each speaker heard has a decoder and a stream that live until the channel ends.
 * Mutes and volumes belong to the client, not the channel, so they outlast a Leave.
 */
#include "online/social/voice_client.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "engine/audio/capture.h"
#include "engine/audio/stream.h"
#include "engine/base/console.h"
#include "engine/tasks/clock.h"
#include "online/social/voice_packets.h"

namespace qv::voice {
namespace {

/// A longer gap is a pause in speech, not a loss worth filling in.
constexpr uint32_t kMaxConcealedFrames = 5;
/// 40 ms of sound in hand before a speaker is heard, against datagrams that come unevenly.
constexpr size_t kPrebufferFrames = 2;

}  // namespace

VoiceClient::VoiceClient() = default;

VoiceClient::~VoiceClient() {
    Leave();
}

bool VoiceClient::Join(const std::string& host, int port, const std::string& token) {
    // Leaving first means that every failure below ends in Out, with no socket and no speakers.
    Leave();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    // The lookup is synchronous, so a slow resolver holds up the calling thread.
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        console::Warning("The voice relay's address {} cannot be found", host);
        return false;
    }
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // Connecting makes the socket take datagrams from the relay alone.
    const bool connected = socket_ >= 0 && ::connect(socket_, found->ai_addr, found->ai_addrlen) == 0;
    // connect reads the address out of this list, so it is freed only now, whether or not
    // connecting worked.
    freeaddrinfo(found);
    if (!connected) {
        CloseSocket();
        return false;
    }
    // Success means only that the relay has been asked: Speak and Receive drop sound until its
    // Joined arrives.
    state_ = State::Joining;
    Send(PacketWriter(Kind::Join).Bytes({reinterpret_cast<const uint8_t*>(token.data()), token.size()}).Data());
    return true;
}

void VoiceClient::Leave() {
    // The goodbye needs the open socket, so it goes before CloseSocket. In Out there is nobody to
    // tell, which makes a second Leave harmless.
    if (socket_ >= 0 && state_ != State::Out) Send(PacketWriter(Kind::Leave).Data());
    CloseSocket();
    state_ = State::Out;
    speakers_.clear();
    unsent_.clear();
}

void VoiceClient::CloseSocket() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
}

// A microphone switched on before there was a source is remembered and started here; null takes
// the source away.
void VoiceClient::SetCapture(std::unique_ptr<audio::Capture> capture) {
    capture_ = std::move(capture);
    if (capture_ && microphoneOn_) capture_->Start();
}

void VoiceClient::SetMicrophoneOn(bool on) {
    microphoneOn_ = on;
    // Drops the partial frame, so that sound from before the mute is not joined to what is said
    // after it.
    if (!on) unsent_.clear();
    if (capture_) on ? capture_->Start() : capture_->Stop();
}

void VoiceClient::Speak(std::span<const int16_t> samples) {
    // Samples offered while not joined or while muted are lost, not kept for later.
    if (state_ != State::Joined || !microphoneOn_) return;
    unsent_.insert(unsent_.end(), samples.begin(), samples.end());
    size_t start = 0;
    // With 100 samples left over and 1000 new ones, one frame of 960 goes out and 140 wait for the
    // next call.
    for (; unsent_.size() - start >= size_t{kFrameSamples}; start += kFrameSamples) {
        std::vector<int16_t> frame(unsent_.begin() + start, unsent_.begin() + start + kFrameSamples);
        audio::ApplyGain(frame, recordVolume_);
        const std::vector<uint8_t> packet = encoder_.Encode(frame);
        // A frame that Opus could not encode takes no sequence number, so listeners see no gap to
        // fill.
        if (!packet.empty()) Send(PacketWriter(Kind::Audio).U32(nextSequence_++).Bytes(packet).Data());
    }
    unsent_.erase(unsent_.begin(), unsent_.begin() + start);
}

void VoiceClient::MuteSpeaker(const std::string& user, bool muted) {
    // Erasing first keeps each name in the list at most once, so one unmute undoes repeated mutes.
    // The name of someone not yet heard is kept too, and Play looks it up when their stream is
    // made.
    std::erase(muted_, user);
    if (muted) muted_.push_back(user);
    if (const auto speaker = speakers_.find(user); speaker != speakers_.end()) {
        speaker->second.stream->SetGain(IsSpeakerMuted(user) ? 0 : playbackVolume_);
    }
}

bool VoiceClient::IsSpeakerMuted(const std::string& user) const {
    return allMuted_ || std::ranges::find(muted_, user) != muted_.end();
}

void VoiceClient::MuteAllSpeakers(bool muted) {
    allMuted_ = muted;
    // Setting the same volume again recomputes every stream's gain, and those muted one by one
    // stay at 0.
    SetPlaybackVolume(playbackVolume_);
}

void VoiceClient::SetPlaybackVolume(float volume) {
    playbackVolume_ = volume;
    for (auto& [user, speaker] : speakers_) speaker.stream->SetGain(IsSpeakerMuted(user) ? 0 : volume);
}

void VoiceClient::SetRecordedVoice(std::vector<int16_t> samples) {
    recordedVoice_ = std::move(samples);
    recordedAt_ = 0;
    recordedUntil_.reset();
}

size_t VoiceClient::Update() {
    if (socket_ < 0) return 0;
    if (capture_ && capture_->IsRecording()) {
        const std::vector<int16_t> recorded = capture_->Take();
        Speak(recorded);
    }
    if (!recordedVoice_.empty()) {
        // As much of the recording as the clock has moved since the last frame, as a microphone would have heard.
        const double now = Clock::UnscaledTime();
        // The first Update after a recording is set only notes the time and speaks nothing.
        const double since = recordedUntil_ ? now - *recordedUntil_ : 0;
        recordedUntil_ = now;
        // Half a second since the last Update gives 24000 samples; a stall of three seconds gives
        // 48000, not 144000, as one call speaks at most a second.
        std::vector<int16_t> heard(std::min(size_t(since * kSampleRate), size_t(kSampleRate)));
        for (int16_t& sample : heard) {
            sample = recordedVoice_[recordedAt_];
            recordedAt_ = (recordedAt_ + 1) % recordedVoice_.size();
        }
        Speak(heard);
    }
    // recv cuts a datagram to the buffer, so the spare byte makes an oversized one show as 1201
    // bytes and be refused.
    uint8_t datagram[kMaxDatagram + 1];
    size_t frames = 0;
    // Receive closes the socket when the relay says Leave, so it is tested before each read.
    while (socket_ >= 0) {
        const ssize_t size = ::recv(socket_, datagram, sizeof datagram, 0);
        if (size <= 0) break;
        if (size_t(size) <= kMaxDatagram) frames += Receive({datagram, size_t(size)});
    }
    return frames;
}

bool VoiceClient::Receive(std::span<const uint8_t> datagram) {
    PacketReader reader(datagram);
    // An empty datagram reads as kind 0, which matches no case.
    switch (static_cast<Kind>(reader.U8().value_or(0))) {
        case Kind::Joined:
            if (state_ == State::Joining) state_ = State::Joined;
            return false;
        case Kind::Leave:
            // Leave is a refusal only while the join is unanswered; later it just ends the
            // channel.
            if (state_ == State::Joining) console::Warning("The voice relay refused the token");
            CloseSocket();
            state_ = State::Out;
            speakers_.clear();
            return false;
        case Kind::Audio: {
            const std::optional<std::string> user = reader.ShortText();
            const std::optional<uint32_t> sequence = reader.U32();
            if (state_ != State::Joined || !user || !sequence) return false;
            Play(*user, *sequence, reader.Rest());
            // Counts as arrived even when Play drops it for being late.
            return true;
        }
        default: return false;
    }
}

void VoiceClient::Play(const std::string& user, uint32_t sequence, std::span<const uint8_t> packet) {
    Speaker& speaker = speakers_[user];
    if (!speaker.decoder) {
        console::Info("[Voice] hearing {}", user);
        speaker.decoder = std::make_unique<Decoder>();
        speaker.stream = std::make_unique<audio::Stream>(kSampleRate);
        speaker.stream->SetGain(IsSpeakerMuted(user) ? 0 : playbackVolume_);
        speaker.stream->SetPrebuffer(kPrebufferFrames * kFrameSamples);
        // The entry is already in the map, so the first speaker gets 1 and the second 2. Entries
        // are only cleared together, so no number repeats within a channel.
        speaker.order = speakers_.size();
    }
    // A datagram that comes after a later one is too late to play.
    if (speaker.lastSequence && sequence <= *speaker.lastSequence) return;
    if (speaker.lastSequence) {
        // After 10, a 14 conceals three frames (11 to 13) before it is decoded; a 100 conceals
        // five, not 89. Concealing comes first because both calls advance the same decoder.
        const uint32_t lost = std::min(sequence - *speaker.lastSequence - 1, kMaxConcealedFrames);
        for (uint32_t i = 0; i < lost; ++i) speaker.stream->Push(speaker.decoder->Conceal());
    }
    speaker.lastSequence = sequence;
    speaker.stream->Push(speaker.decoder->Decode(packet));
}

std::vector<std::string> VoiceClient::Speakers() const {
    // The map runs by name, so the order of first speaking has to be restored by sorting.
    std::vector<std::pair<size_t, std::string>> ordered;
    for (const auto& [user, speaker] : speakers_) ordered.emplace_back(speaker.order, user);
    std::ranges::sort(ordered);
    std::vector<std::string> users;
    for (auto& [order, user] : ordered) users.push_back(std::move(user));
    return users;
}

// The result is ignored, so returning does not mean that the datagram went out.
void VoiceClient::Send(const std::vector<uint8_t>& bytes) const {
    ::send(socket_, bytes.data(), bytes.size(), 0);
}

}  // namespace qv::voice
