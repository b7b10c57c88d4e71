#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct OpusDecoder;
struct OpusEncoder;

namespace qv::voice {

/// Turns 20 ms frames of 48 kHz mono speech into Opus packets.
class Encoder {
public:
    /// `bitrate` in bits a second. Throws std::runtime_error if Opus refuses.
    explicit Encoder(int bitrate = 24'000);
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    /// One packet; `frame` must hold kFrameSamples samples. Empty if Opus fails.
    std::vector<uint8_t> Encode(std::span<const int16_t> frame);
    /// In bits a second.
    int Bitrate() const { return bitrate_; }

private:
    OpusEncoder* encoder_ = nullptr;
    int bitrate_;
};

/// One speaker's decoder, which also fills in for packets that never came.
class Decoder {
public:
    Decoder();
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    /// kFrameSamples samples, or none for a packet that Opus cannot read.
    std::vector<int16_t> Decode(std::span<const uint8_t> packet);
    /// A guess at one frame that was lost.
    std::vector<int16_t> Conceal();

private:
    OpusDecoder* decoder_ = nullptr;
};

}  // namespace qv::voice
