#include "asset_builder/sounds.h"

#include <fmt/core.h>

#include <numbers>
#include <random>

#include "resources/formats/binary_writer.h"

namespace qv::assets {
namespace {

constexpr int32_t kSampleRate = 22050;
constexpr float kPeak = 0.7f;

using Samples = std::vector<float>;

float Sine(float cycles) {
    return std::sin(2 * std::numbers::pi_v<float> * cycles);
}

/// Rises fast enough to sound struck, but without a click, and dies away.
float Struck(float seconds, float decaySeconds) {
    constexpr float kAttackSeconds = 0.004f;
    return seconds < 0 ? 0 : Clamp01(seconds / kAttackSeconds) * std::exp(-seconds / decaySeconds);
}

Samples Record(float seconds, float (*levelAt)(float)) {
    Samples samples(static_cast<size_t>(seconds * kSampleRate));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = levelAt(static_cast<float>(i) / kSampleRate);
    return samples;
}

/// Three bells, up a major chord.
float Chime(float seconds) {
    constexpr float kPitches[] = {1046.5f, 1318.5f, 1568}, kGapSeconds = 0.08f, kOvertone = 2.76f;
    float level = 0;
    for (const float pitch : kPitches) {
        level += Struck(seconds, 0.16f) * Sine(pitch * seconds) +
                 0.25f * Struck(seconds, 0.05f) * Sine(kOvertone * pitch * seconds);
        seconds -= kGapSeconds;
    }
    return level;
}

float Jump(float seconds) {
    const float cycles = seconds * (260 + 1300 * seconds);
    return Struck(seconds, 0.06f) * (Sine(cycles) + 0.2f * Sine(3 * cycles));
}

float Thud(float seconds) {
    return Struck(seconds, 0.04f) * Sine(seconds * (150 - 220 * seconds));
}

/// Music for dancing: a low drum on each of four beats a bar at 75 beats a minute, with a bright note on every
/// second one, so that the loop of the dance and of the music meet.
float DanceBeat(float seconds) {
    constexpr float kBeatSeconds = 0.8f;
    const float sinceBeat = std::fmod(seconds, kBeatSeconds);
    const int beat = static_cast<int>(seconds / kBeatSeconds);
    const float drum = Struck(sinceBeat, 0.09f) * Sine(sinceBeat * (110 - 120 * sinceBeat));
    const float note =
        beat % 2 == 1 ? 0.4f * Struck(sinceBeat, 0.2f) * Sine((beat % 4 == 1 ? 659.3f : 784) * seconds) : 0;
    return drum + note;
}

/// Muffled noise in gusts. The filter runs round the loop twice, so that its end leads into its start.
Samples Breeze() {
    constexpr int kSeconds = 8;
    std::minstd_rand random;
    Samples noise(kSeconds * kSampleRate), samples(noise.size());
    for (float& value : noise) value = static_cast<float>(random()) / static_cast<float>(random.max()) - 0.5f;
    float first = 0, second = 0;
    for (size_t step = 0; step < 2 * noise.size(); ++step) {
        const size_t i = step % noise.size();
        const float progress = static_cast<float>(i) / static_cast<float>(noise.size());
        const float gust = 0.6f + 0.25f * Sine(progress) + 0.15f * Sine(3 * progress), openness = 0.04f + 0.1f * gust;
        first += (noise[i] - first) * openness;
        second += (first - second) * openness;
        samples[i] = second * gust;
    }
    return samples;
}

/// Mono, 16 bits, and as loud as every other.
Bytes MakeWaveFile(const Samples& samples) {
    constexpr int32_t kFormatSize = 16, kHeaderSize = 36;
    constexpr int16_t kPlainSamples = 1, kChannels = 1, kSampleSize = sizeof(int16_t), kSampleBits = 16;
    const auto dataSize = static_cast<int32_t>(samples.size() * kSampleSize);
    BinaryWriterEx file;
    const auto tag = [&](std::string_view letters) {
        for (const uint8_t letter : AsBytes(letters)) file.Write(letter);
    };
    const auto write = [&](auto... values) { (file.Write(values), ...); };
    tag("RIFF");
    write(kHeaderSize + dataSize);
    tag("WAVEfmt ");
    write(kFormatSize, kPlainSamples, kChannels, kSampleRate, kSampleRate * kSampleSize, kSampleSize, kSampleBits);
    tag("data");
    write(dataSize);
    const auto [lowest, highest] = std::ranges::minmax(samples);
    const float gain = kPeak * INT16_MAX / std::max(-lowest, highest);
    for (const float sample : samples) write(static_cast<int16_t>(sample * gain));
    return file.Take();
}

}  // namespace

void WriteSounds(const ContentWriter& content) {
    const auto write = [&](std::string_view name, const Samples& samples) {
        content.WriteAsset(fmt::format("QVSound/{}", name), MakeWaveFile(samples));
    };
    write("Chime", Record(1.2f, Chime));
    write("Jump", Record(0.35f, Jump));
    write("Thud", Record(0.25f, Thud));
    write("Breeze", Breeze());
    write("DanceBeat", Record(3.2f, DanceBeat));
}

}  // namespace qv::assets
