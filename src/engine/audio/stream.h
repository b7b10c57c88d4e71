#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qv::audio {

/// Plays mono sound that arrives piece by piece, such as a player's voice, in the centre and without a position.
/// It lives on the main thread; the mixer plays what has been pushed once a frame.
class Stream {
public:
    /// `sampleRate` in hertz.
    explicit Stream(int sampleRate);
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    /// Adds 16-bit mono samples after those already pushed.
    void Push(std::span<const int16_t> samples);
    /// From 0 to 1 and beyond; heard from the end of the frame.
    void SetGain(float gain);
    float Gain() const { return gain_; }
    int SampleRate() const { return sampleRate_; }
    /// Once it has run dry it waits for this many samples before playing again, so that sound which arrives
    /// unevenly plays smoothly.
    void SetPrebuffer(size_t samples) { prebuffer_ = samples; }
    /// Samples pushed and not yet handed to the device.
    size_t Pending() const { return pending_.size(); }

private:
    friend class Mixer;

    int sampleRate_;
    float gain_ = 1;
    size_t prebuffer_ = 0;
    std::vector<int16_t> pending_;
    /// The device's source, once the mixer has made one.
    std::optional<uint32_t> voice_;
};

}  // namespace qv::audio
