#pragma once

#include <string>
#include <string_view>

#include "engine/base/bytes.h"

namespace qv::audio {

/// How a text is spoken.
struct SpeechVoice {
    /// A voice or language name of the synthesiser, such as "en" or "cmn"; unknown names speak English.
    std::string name = "en";
    /// 0 to 100; 50 is the usual pace.
    int speed = 50;
    /// 0 to 100; 50 is the voice's own.
    int pitch = 50;
};

/// The sample format of speech: 16 kHz, 16-bit little-endian, mono.
inline constexpr int kSpeechSampleRate = 16000;

/// Speaks UTF-8 text into raw PCM of that format. Empty when nothing could be spoken. Any thread may call it; calls
/// take turns.
Bytes SynthesizeSpeech(std::string_view text, const SpeechVoice& voice = {});

}  // namespace qv::audio
