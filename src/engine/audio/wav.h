#pragma once

#include <span>

#include "engine/base/bytes.h"

namespace qv::audio {

/// A WAV file of 16-bit samples from interleaved ones between -1 and 1, clipped at the ends.
Bytes EncodeWav(std::span<const float> samples, int channels, int sampleRate);

}  // namespace qv::audio
