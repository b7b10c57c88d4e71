#include "engine/audio/speech.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "engine/base/shared_library.h"

namespace qv::audio {
namespace {

/// The synthesiser, opened by the first speech of the process: the room server never maps it, nor the sound servers
/// behind it.
struct Synthesiser {
    SharedLibrary library{QV_ESPEAK_NG_LIBRARY};
    QV_LIBRARY_FUNCTION(library, espeak_Initialize);
    QV_LIBRARY_FUNCTION(library, espeak_SetSynthCallback);
    QV_LIBRARY_FUNCTION(library, espeak_SetVoiceByName);
    QV_LIBRARY_FUNCTION(library, espeak_SetParameter);
    QV_LIBRARY_FUNCTION(library, espeak_Synth);
    QV_LIBRARY_FUNCTION(library, espeak_Synchronize);
};

const Synthesiser& Espeak() {
    return OpenedLibrary<Synthesiser>();
}

std::mutex synthesiser;
/// The synthesiser's own rate, once it is set up; 0 before, -1 if it could not be.
int nativeRate = 0;

int Collect(short* samples, int count, espeak_EVENT* events) {
    if (samples && count > 0 && events) {
        auto& out = *static_cast<std::vector<int16_t>*>(events->user_data);
        out.insert(out.end(), samples, samples + count);
    }
    return 0;
}

bool SetUp() {
    if (nativeRate == 0) {
        try {
            nativeRate = Espeak().espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        } catch (const std::runtime_error&) {
            nativeRate = -1;
        }
        if (nativeRate > 0) Espeak().espeak_SetSynthCallback(Collect);
    }
    return nativeRate > 0;
}

/// Linear interpolation is plenty for speech, whose energy lies well below either rate's limit.
Bytes Resampled(const std::vector<int16_t>& samples, int from) {
    Bytes pcm;
    if (samples.empty()) return pcm;
    const double step = static_cast<double>(from) / kSpeechSampleRate;
    const auto count = static_cast<size_t>(static_cast<double>(samples.size()) / step);
    pcm.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        const double at = static_cast<double>(i) * step;
        const auto left = static_cast<size_t>(at);
        const size_t right = std::min(left + 1, samples.size() - 1);
        const double mix = samples[left] + (samples[right] - samples[left]) * (at - static_cast<double>(left));
        const auto sample = static_cast<int16_t>(std::clamp(std::lround(mix), -32768L, 32767L));
        pcm.push_back(static_cast<uint8_t>(sample & 0xFF));
        pcm.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
    }
    return pcm;
}

}  // namespace

Bytes SynthesizeSpeech(std::string_view text, const SpeechVoice& voice) {
    const std::lock_guard lock(synthesiser);
    if (text.empty() || !SetUp()) return {};
    const Synthesiser& espeak = Espeak();
    if (espeak.espeak_SetVoiceByName(voice.name.c_str()) != EE_OK) espeak.espeak_SetVoiceByName("en");
    // The synthesiser's pace runs from 80 to 450 words a minute; 50 maps to its default of 175.
    espeak.espeak_SetParameter(espeakRATE, 80 + std::clamp(voice.speed, 0, 100) * 19 / 10, 0);
    espeak.espeak_SetParameter(espeakPITCH, std::clamp(voice.pitch, 0, 100), 0);
    std::vector<int16_t> samples;
    const std::string spoken(text);
    espeak.espeak_Synth(spoken.c_str(), spoken.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &samples);
    espeak.espeak_Synchronize();
    return Resampled(samples, nativeRate);
}

}  // namespace qv::audio
