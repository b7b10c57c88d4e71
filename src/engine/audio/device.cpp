/*
 * Chooses where the mixer sends its sound by handing it a new output or none. Opening closes the
 * present output first, so a failed attempt leaves silence rather than the earlier output.
 */
#include "engine/audio/device.h"

#include "engine/audio/mixer.h"
#include "engine/base/console.h"

namespace qv::audio {

bool OpenDevice() {
    CloseDevice();
    std::unique_ptr<Output> output = Output::OpenDevice();
    if (!output) {
        console::Warning("There is no sound device; playing on in silence");
        return false;
    }
    Mixer::Instance().SetOutput(std::move(output), Mixer::Pace::Device);
    return true;
}

bool OpenLoopback() {
    CloseDevice();
    std::unique_ptr<Output> output = Output::OpenLoopback(kLoopbackSampleRate);
    if (!output) {
        return false;
    }
    Mixer::Instance().SetOutput(std::move(output), Mixer::Pace::Frames);
    return true;
}

// Also drops loopback samples not yet taken, so take them before closing or reopening.
void CloseDevice() {
    Mixer::Instance().SetOutput(nullptr, Mixer::Pace::Device);
}

std::vector<float> TakeLoopbackSamples() {
    return Mixer::Instance().TakeRendered();
}

}  // namespace qv::audio
