#pragma once

#include <functional>
#include <string>

#include "engine/audio/clip.h"
#include "engine/scene/handle.h"

namespace qv {

namespace audio {
class Source;
}

/// One text to speak. The fields travel apart, so that no text can choose another field, the cache name least of all.
struct SpeechRequest {
    std::string text;
    /// The speech service's name of the voice.
    std::string voiceName;
    /// 0 to 100 each.
    int speed = 50;
    int pitch = 50;
    /// The file name, without ".wav", under which the audio is cached: 32 lower-case hexadecimal digits.
    std::string cacheName;
};

/// What the speech service above does for the objects that speak.
struct SpeechHooks {
    /// Queues a request; the callback gets its clip, or none, in a later frame. Unset, nothing is spoken.
    std::function<void(SpeechRequest request, std::function<void(audio::ClipPtr)> done)> request;
    /// Whether the local player's scripts have started once in this process.
    std::function<bool()> isEnterGame;
    /// Holds a source that is to play on load until the local player's scripts start.
    std::function<void(Handle<audio::Source> source)> addAudioSource;
    /// Told when a speaking object without a sound source changes what it would say.
    std::function<void()> resetPlayStatus;

    static SpeechHooks& Get();
};

}  // namespace qv
