/*
 * Wraps Opus's C encoder and decoder so that each object owns one codec state, made in its
 * constructor and freed in its destructor. Both keep history between frames, so one object must
 * serve one stream of sound, in order.
 */
#include "online/social/voice_codec.h"

#include <opus.h>

#include <stdexcept>

#include "online/social/voice_packets.h"

namespace qv::voice {

Encoder::Encoder(int bitrate) : bitrate_(bitrate) {
    int error = OPUS_OK;
    encoder_ = opus_encoder_create(kSampleRate, 1, OPUS_APPLICATION_VOIP, &error);
    if (error != OPUS_OK) throw std::runtime_error(opus_strerror(error));
    opus_encoder_ctl(encoder_, OPUS_SET_BITRATE(bitrate));
}

Encoder::~Encoder() {
    opus_encoder_destroy(encoder_);
}

std::vector<uint8_t> Encoder::Encode(std::span<const int16_t> frame) {
    // Opus is told kFrameSamples whatever the span holds, so a shorter one would be read past its
    // end.
    if (frame.size() != size_t{kFrameSamples}) return {};
    // 1200 - 1 - 256 - 4 = 939 bytes, which Opus is told not to exceed.
    std::vector<uint8_t> packet(kMaxAudioFrame);
    const opus_int32 size =
        opus_encode(encoder_, frame.data(), kFrameSamples, packet.data(), static_cast<opus_int32>(packet.size()));
    packet.resize(size > 0 ? size_t(size) : 0);
    return packet;
}

Decoder::Decoder() {
    int error = OPUS_OK;
    decoder_ = opus_decoder_create(kSampleRate, 1, &error);
    if (error != OPUS_OK) throw std::runtime_error(opus_strerror(error));
}

Decoder::~Decoder() {
    opus_decoder_destroy(decoder_);
}

std::vector<int16_t> Decoder::Decode(std::span<const uint8_t> packet) {
    std::vector<int16_t> frame(kFrameSamples);
    const int samples =
        opus_decode(decoder_, packet.data(), static_cast<opus_int32>(packet.size()), frame.data(), kFrameSamples, 0);
    // A negative count is an Opus error and becomes an empty frame.
    frame.resize(samples > 0 ? size_t(samples) : 0);
    return frame;
}

std::vector<int16_t> Decoder::Conceal() {
    std::vector<int16_t> frame(kFrameSamples);
    // A null packet asks Opus to extrapolate from what it decoded last.
    const int samples = opus_decode(decoder_, nullptr, 0, frame.data(), kFrameSamples, 0);
    frame.resize(samples > 0 ? size_t(samples) : 0);
    return frame;
}

}  // namespace qv::voice
