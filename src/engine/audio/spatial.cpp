/*
 * Turns a source's settings and its bearing from the listener into a gain, a pitch and a place for
 * each channel. ComputeMix bounds the numbers first, takes the loss over distance from Attenuation
 * and the pitch from DopplerPitch, and weighs the flat share against the spatial one by loudness.
 * Nothing is kept between calls.
 */
#include "engine/audio/spatial.h"

#include <algorithm>

namespace qv::audio {
namespace {

constexpr float kSpeedOfSound = 343;
constexpr float kMaxDopplerLevel = 5;
constexpr float kMinPitch = 0.5f;
constexpr float kMaxPitch = 2;
constexpr float kFullTurn = 360;
constexpr float kFarthest = 1e9f;
/// Two channels put on one spot add up; this keeps them as loud as when they are apart.
constexpr float kMergedChannelGain = 0.70710678f;

// NaN fails the comparison and so gives the lower end.
float Bounded(float value, float low, float high) {
    return value >= low ? std::min(value, high) : low;
}

float Attenuation(const SourceSettings& settings, float distance) {
    const float near = Bounded(settings.minDistance, 0, kFarthest);
    // Never below near, so far - near is above 0 wherever it divides.
    const float far = Bounded(settings.maxDistance, near, kFarthest);
    if (distance <= near) {
        return 1;
    }
    const float linear = distance < far ? (far - distance) / (far - near) : 0;
    // With distances 1 and 500, a sound 4 away gets 0.25, and past 500 it stays at 0.002.
    const float inverse = far > 0 ? near / std::min(distance, far) : 0;
    switch (settings.rolloff) {
        case Rolloff::Linear: return linear;
        case Rolloff::Custom: return linear * inverse;
        default: return inverse;
    }
}

float DopplerPitch(float level, float recedingSpeed) {
    // Nothing in a game is that fast: it was teleported.
    if (!(std::abs(recedingSpeed) < kSpeedOfSound)) {
        return 1;
    }
    // Receding at 34.3 with level 1 gives 1 / 1.1, about 0.91. The divisor stays within 0.5 and 2,
    // and so does the pitch.
    return 1 / Bounded(1 + level * recedingSpeed / kSpeedOfSound, 1 / kMaxPitch, 1 / kMinPitch);
}

}  // namespace

VoiceMix ComputeMix(const SourceSettings& settings, const std::optional<Bearing>& bearing) {
    const float blend = Bounded(settings.spatialBlend, 0, 1);
    const float pan = Bounded(settings.pan, -1, 1);
    const float halfSpread = Bounded(settings.spread, 0, kFullTurn) / 2 * kDegToRad;
    const Bearing from = bearing.value_or(Bearing{});

    const float flatGain = 1 - blend;
    const float spatialGain = bearing ? blend * Bounded(Attenuation(settings, from.offset.Magnitude()), 0, 1) : 0;
    const float gain = flatGain + spatialGain;

    // The louder share has more say in where the sound seems to be.
    const float spatialWeight = gain > 0 ? spatialGain / gain : blend;
    // The cosine takes the side from full at spread 0, through the centre at 180, to its mirror
    // image at 360.
    const float side = Bounded(from.offset.Normalized().x, -1, 1) * std::cos(halfSpread);
    const float centre = Lerp(pan, side, spatialWeight);
    // The width gets only the room that the centre leaves, so neither channel passes -1 or 1.
    const float width = Lerp(1, std::sin(halfSpread), spatialWeight) * (1 - std::abs(centre));

    VoiceMix mix;
    mix.gain = settings.mute ? 0 : Bounded(settings.volume, 0, 1) * gain * Lerp(kMergedChannelGain, 1, width);
    mix.pitch = DopplerPitch(Bounded(settings.dopplerLevel, 0, kMaxDopplerLevel) * blend, from.recedingSpeed);
    mix.leftAt = centre - width;
    mix.rightAt = centre + width;
    mix.loop = settings.loop;
    return mix;
}

}  // namespace qv::audio
