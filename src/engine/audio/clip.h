#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/bytes.h"

namespace qv::audio {

/// A sound, decoded to 16-bit samples. It needs no device and may be made on any thread.
class Clip {
public:
    /// `samples` are interleaved. Throws std::invalid_argument unless there are 1 or 2 channels and a positive rate.
    Clip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);

    /// Reads a WAV, Ogg Vorbis or MP3 file; of more than two channels, the first two. Throws `DecodeError`.
    static std::shared_ptr<const Clip> Decode(ByteView file, std::string name = {});

    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    std::span<const int16_t> Samples() const { return samples_; }
    /// In seconds.
    float Length() const;

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<int16_t> samples_;
};

using ClipPtr = std::shared_ptr<const Clip>;

}  // namespace qv::audio
