#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/audio/spatial.h"

namespace qv::audio {

/// An open OpenAL device and the voices that play on it. Private to the mixer.
class Output {
public:
    using Voice = uint32_t;

    /// Both give null on failure.
    static std::unique_ptr<Output> OpenDevice();
    static std::unique_ptr<Output> OpenLoopback(int sampleRate);
    ~Output();

    bool IsConnected() const;

    /// Nothing if the device refuses.
    std::optional<Voice> Start(const ClipPtr& clip, float time, const VoiceMix& mix);
    void Adjust(Voice voice, const VoiceMix& mix);
    /// Seconds into its clip; nothing once it has run out.
    std::optional<float> TimeOf(Voice voice) const;
    void Stop(Voice voice);

    /// A source for sound pushed piece by piece; nothing if the device refuses.
    std::optional<Voice> StartStream();
    /// Queues mono samples behind those still playing, frees what has been played, and plays on if it ran dry.
    void Feed(Voice voice, std::span<const int16_t> samples, int sampleRate, float gain);
    /// Whether a stream's source still has sound queued.
    bool IsStreaming(Voice voice) const;
    /// Stops a stream's source and frees its queued buffers.
    void StopStream(Voice voice);

    /// Frees the device's copies of clips that are gone.
    void DropUnusedBuffers();
    /// Mixes the next frames of a loopback device into interleaved stereo.
    void Render(std::span<float> samples);

private:
    struct Device;
    struct Buffer {
        std::weak_ptr<const Clip> clip;
        uint32_t name;
    };

    explicit Output(std::unique_ptr<Device> device);
    static std::unique_ptr<Output> Adopt(std::unique_ptr<Device> device, std::vector<int> attributes);
    uint32_t BufferFor(const ClipPtr& clip);

    std::unique_ptr<Device> device_;
    std::vector<Buffer> buffers_;
};

}  // namespace qv::audio
