/*
 * Queues samples and a gain for the mixer, which is told of the stream in the constructor and
 * again in the destructor.
 */
#include "engine/audio/stream.h"

#include <cmath>

#include "engine/audio/mixer.h"

namespace qv::audio {

Stream::Stream(int sampleRate) : sampleRate_(sampleRate) {
    Mixer::Instance().AddStream(*this);
}

Stream::~Stream() {
    Mixer::Instance().RemoveStream(*this);
}

void Stream::Push(std::span<const int16_t> samples) {
    pending_.insert(pending_.end(), samples.begin(), samples.end());
}

void Stream::SetGain(float gain) {
    // NaN and infinity mute the stream.
    gain_ = std::isfinite(gain) ? std::max(gain, 0.0f) : 0.0f;
}

}  // namespace qv::audio
