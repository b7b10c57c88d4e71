/*
 * Writes a 44-byte header and then the samples into one buffer. Both forms of Put append, so the
 * order of the calls is the layout of the file.
 */
#include "engine/audio/wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace qv::audio {
namespace {

void Put(Bytes& bytes, std::string_view text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// Lowest byte first: 16000 in four bytes is 80 3E 00 00.
void Put(Bytes& bytes, uint32_t value, int size) {
    for (int byte = 0; byte < size; ++byte) bytes.push_back(static_cast<uint8_t>(value >> (8 * byte)));
}

}  // namespace

Bytes EncodeWav(std::span<const float> samples, int channels, int sampleRate) {
    constexpr int kBytesPerSample = 2;
    const auto dataSize = static_cast<uint32_t>(samples.size() * kBytesPerSample);
    Bytes wav;
    wav.reserve(44 + dataSize);
    Put(wav, "RIFF");
    // Counts what follows this field, hence 8 less than the whole file.
    Put(wav, 36 + dataSize, 4);
    Put(wav, "WAVEfmt ");
    Put(wav, 16, 4);
    Put(wav, 1, 2);
    Put(wav, uint32_t(channels), 2);
    Put(wav, uint32_t(sampleRate), 4);
    Put(wav, uint32_t(sampleRate * channels * kBytesPerSample), 4);
    Put(wav, uint32_t(channels * kBytesPerSample), 2);
    Put(wav, 8 * kBytesPerSample, 2);
    Put(wav, "data");
    Put(wav, dataSize, 4);
    for (const float sample : samples) {
        // std::clamp would hand NaN on to lround, which has no defined result for it.
        const float clipped = std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f);
        // 0.5 becomes 16384, and -1 becomes -32767.
        Put(wav, static_cast<uint16_t>(static_cast<int16_t>(std::lround(clipped * 32767))), 2);
    }
    return wav;
}

}  // namespace qv::audio
