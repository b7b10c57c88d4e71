#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qv::audio {

/// A microphone: 16-bit mono samples from a capture device, read as they come.
class Capture {
public:
    /// Opens the named capture device, or the default one, at `sampleRate` hertz. Null if there is none.
    static std::unique_ptr<Capture> Open(int sampleRate, const std::optional<std::string>& device = std::nullopt);
    ~Capture();

    /// Starts or stops recording; while stopped nothing is gathered.
    void Start();
    void Stop();
    bool IsRecording() const { return recording_; }

    /// What was recorded since the last call.
    std::vector<int16_t> Take();
    int SampleRate() const { return sampleRate_; }

private:
    struct Device;

    Capture(std::unique_ptr<Device> device, int sampleRate);

    std::unique_ptr<Device> device_;
    int sampleRate_;
    bool recording_ = false;
};

/// Scales 16-bit samples in place, clipping at the ends of the range.
void ApplyGain(std::span<int16_t> samples, float gain);

}  // namespace qv::audio
