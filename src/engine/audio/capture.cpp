/*
 * Records 16-bit mono sound through OpenAL's capture functions and scales samples on request.
 * Start and Stop act only when recording_ changes, so repeated calls do nothing, and Take empties
 * what the device has gathered. The destructor stops the recording in its body, before the member
 * that closes the device is destroyed.
 */
#include "engine/audio/capture.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/openal_functions.h"

namespace qv::audio {

struct Capture::Device {
    explicit Device(ALCdevice* opened) : handle(opened) {}
    ~Device() {
        if (handle) {
            OpenAl().alcCaptureCloseDevice(handle);
        }
    }
    ALCdevice* handle;
};

std::unique_ptr<Capture> Capture::Open(int sampleRate, const std::optional<std::string>& device) {
    // Half a second of room, so that a frame that comes late loses nothing.
    ALCdevice* handle = OpenAl().alcCaptureOpenDevice(
        device ? device->c_str() : nullptr, static_cast<ALCuint>(sampleRate), AL_FORMAT_MONO16, sampleRate / 2);
    if (!handle) {
        return nullptr;
    }
    return std::unique_ptr<Capture>(new Capture(std::make_unique<Device>(handle), sampleRate));
}

Capture::Capture(std::unique_ptr<Device> device, int sampleRate)
    : device_(std::move(device)), sampleRate_(sampleRate) {}

Capture::~Capture() {
    Stop();
}

void Capture::Start() {
    if (!std::exchange(recording_, true)) {
        OpenAl().alcCaptureStart(device_->handle);
    }
}

void Capture::Stop() {
    if (std::exchange(recording_, false)) {
        OpenAl().alcCaptureStop(device_->handle);
        // Throws away what was not taken before stopping, so that the next recording does not
        // begin with old sound.
        Take();
    }
}

std::vector<int16_t> Capture::Take() {
    ALCint available = 0;
    OpenAl().alcGetIntegerv(device_->handle, ALC_CAPTURE_SAMPLES, 1, &available);
    std::vector<int16_t> samples(static_cast<size_t>(std::max(available, 0)));
    if (!samples.empty()) {
        // Asks for exactly the count just reported, as OpenAL refuses a request for more than it
        // holds.
        OpenAl().alcCaptureSamples(device_->handle, samples.data(), available);
    }
    return samples;
}

void ApplyGain(std::span<int16_t> samples, float gain) {
    if (!std::isfinite(gain)) {
        gain = 0;
    }
    if (gain == 1) {
        return;
    }
    for (int16_t& sample : samples) {
        // Clamped before the cast, which would otherwise wrap: 20000 at a gain of 2 is 40000 and
        // becomes 32767.
        sample = static_cast<int16_t>(std::clamp(std::lround(sample * gain), -32768L, 32767L));
    }
}

}  // namespace qv::audio
