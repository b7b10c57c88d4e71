#pragma once

#include <cstdint>
#include <optional>

#include "engine/math/vector3.h"

namespace qv::audio {

/// How a sound fades between its two distances. The numbers are those of stored maps.
enum class Rolloff : int32_t {
    Logarithmic,  ///< Halves with each doubling of the distance, and fades no further beyond the maximum.
    Linear,       ///< Silent at the maximum.
    Custom,       ///< Logarithmic at first, yet silent at the maximum.
};

/// How a source sounds. A value outside its range counts as the nearest end, and NaN as the lower.
struct SourceSettings {
    bool mute = false;
    bool loop = false;
    /// 0 to 1.
    float volume = 1;
    /// From 0, heard alike everywhere, to 1, heard from where its node stands.
    float spatialBlend = 0;
    /// From -1, left, to 1, right. Acts only on the share that is not spatial.
    float pan = 0;
    /// Degrees over which the spatial share is spread: 0 is a point, 180 all around, 360 the opposite side.
    float spread = 0;
    /// 0 to 5 times the true Doppler shift.
    float dopplerLevel = 1;
    Rolloff rolloff = Rolloff::Logarithmic;
    /// Full volume up to here.
    float minDistance = 1;
    float maxDistance = 500;
    /// When voices run short, lower numbers keep theirs.
    int32_t priority = 128;
};

/// Where a source is as the listener sees it.
struct Bearing {
    /// In the listener's axes.
    Vector3 offset;
    /// Units a second by which the two move apart.
    float recedingSpeed = 0;
};

/// What the output does with the two channels of a clip.
struct VoiceMix {
    float gain = 0;
    float pitch = 1;
    /// Where each channel is put, from -1, left, to 1, right.
    float leftAt = -1;
    float rightAt = 1;
    bool loop = false;
};

/// Without a bearing, as when nobody listens, the spatial share is silent.
VoiceMix ComputeMix(const SourceSettings& settings, const std::optional<Bearing>& bearing);

}  // namespace qv::audio
