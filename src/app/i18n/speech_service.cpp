#include "app/i18n/speech_service.h"

#include "app/i18n/speech_web_socket.h"
#include "app/i18n/translation_client.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/log_service.h"
#include "engine/audio/source.h"
#include "engine/audio/speech.h"
#include "engine/io/folders.h"
#include "engine/tasks/clock.h"
#include "engine/tasks/main_thread.h"
#include "resources/import/pcm_to_wav.h"

namespace qv {
namespace {

constexpr int32_t kFailureTitle = 60040;
constexpr int32_t kFailureText = 2841;
constexpr int32_t kButtonText = 4148;
/// Speech that takes longer reaches its caller as no clip.
constexpr double kLongestWait = 5;

std::filesystem::path CacheFolder() {
    return DataFolder() / "TextToSpeech";
}

/// The synthesiser's voice for a text: Mandarin for anything beyond ASCII, English otherwise.
audio::SpeechVoice VoiceFor(const std::string& text, int speed, int pitch) {
    const bool latin = std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return {latin ? "en" : "cmn", speed, pitch};
}

}  // namespace

XFTTS& XFTTS::Instance() {
    static XFTTS service;
    return service;
}

bool XFTTS::IsCacheName(std::string_view name) {
    return name.size() == 32 &&
           std::ranges::all_of(name, [](char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
}

std::optional<std::filesystem::path> XFTTS::CachePath(std::string_view name) {
    if (!IsCacheName(name)) return std::nullopt;
    return CacheFolder() / (std::string(name) + ".wav");
}

void XFTTS::Enqueue(SpeechRequest request, std::function<void(audio::ClipPtr)> callback) {
    if (!IsCacheName(request.cacheName)) {
        LogService::LogError("a speech request with the cache name {0} is refused", request.cacheName);
        return;
    }
    queue_.push_back({std::move(request), std::move(callback)});
}

void XFTTS::Pump() {
    // The flag comes back only once an answer has been handled, so each answer is cached under its own request's name.
    if (!dequeueFlag_ || queue_.empty()) return;
    Pending pending = std::move(queue_.front());
    queue_.pop_front();
    dequeueFlag_ = false;
    LogService::Log("调用讯飞转换方法start");
    Send(std::move(pending));
    LogService::Log("调用讯飞转换方法end");
}

void XFTTS::Send(Pending pending) {
    const SpeechRequest& request = pending.request;
    const auto done = [this, generation = generation_, pending](audio::ClipPtr clip) {
        if (generation == generation_) Answered(pending, std::move(clip));
    };
    if (!CurrentSpeechAccount().TTSUrl.empty()) {
        TextToAudioHelper(done, request.text, request.voiceName, std::to_string(request.speed),
                          std::to_string(request.pitch), request.cacheName);
    } else if (GetAudio(request.text, done, request.voiceName, request.speed, request.pitch, request.cacheName) != 0) {
        done(nullptr);
    }
}

void XFTTS::Answered(const Pending& pending, audio::ClipPtr clip) {
    LogService::Log(clip ? "clip 不为空 ! " : "clip 空 ! ");
    dequeueFlag_ = true;
    if (pending.callback) pending.callback(std::move(clip));
}

void XFTTS::OnEnterGamePlayAudio() {
    isEnterGame_ = true;
    LogService::Log("xftts start play");
    for (const Handle<audio::Source>& source : std::exchange(audioSources_, {})) {
        if (source) source->Play();
    }
    LogService::Log("xftts end play");
}

void XFTTS::TextToAudioHelper(std::function<void(audio::ClipPtr)> callback, const std::string& text,
                              const std::string& voiceName, const std::string& speed, const std::string& pitch,
                              const std::string& audioName) {
    const auto path = CachePath(audioName);
    if (!path) return callback(nullptr);
    std::error_code ignored;
    std::filesystem::create_directories(CacheFolder(), ignored);
    XFTTSWebHelper::TextToAudio(std::move(callback), text, voiceName, speed, pitch, path->string(), Clock::RealTime());
}

int XFTTS::GetAudio(const std::string& text, std::function<void(audio::ClipPtr)> callback, const std::string& voiceName,
                    int speed, int pitch, const std::string& audioName) {
    if (!isCanRequest_) {
        LogService::Log("本接口不支持连续被调用! ");
        return -1;
    }
    const auto path = CachePath(audioName);
    if (!path) return -1;
    isCanRequest_ = false;
    const double startTime = Clock::RealTime();
    LogService::Log(
        "(audio_text.text:{0},voiceName:{1}, speed_text.text:{2},volume_text.text:{3},intonation_text.text:{4}", text,
        voiceName, speed, 50, pitch);
    std::error_code ignored;
    std::filesystem::create_directories(CacheFolder(), ignored);
    if (std::filesystem::exists(*path, ignored)) {
        LogService::Log("文件存在{0}", path->string());
        std::filesystem::remove(*path, ignored);
    }
    // The synthesiser runs beside the frames; its answer comes back to the main thread.
    std::thread([this, generation = generation_, text, voice = VoiceFor(text, speed, pitch), path = *path, startTime,
                 callback = std::move(callback)]() mutable {
        Bytes pcm = audio::SynthesizeSpeech(text, voice);
        PostToMainThread([this, generation, pcm = std::move(pcm), path, startTime, callback = std::move(callback)] {
            if (generation != generation_) return;
            isCanRequest_ = true;
            audio::ClipPtr clip;
            if (!pcm.empty()) {
                try {
                    const Bytes wav = PcmToWav{}.ConverterToWav(pcm, path);
                    clip = audio::Clip::Decode(wav, "wav");
                } catch (const std::exception& failure) {
                    LogService::Log("会话结束 {0}", failure.what());
                }
            }
            if (!clip || Clock::RealTime() - startTime > kLongestWait) {
                ShowTranslationPopup(LanguageUtils::GetLanguage(kFailureTitle),
                                     LanguageUtils::GetLanguage(kFailureText), LanguageUtils::GetLanguage(kButtonText));
                clip = nullptr;
            }
            LogService::Log("会话结束");
            callback(std::move(clip));
        });
    }).detach();
    return 0;
}

void XFTTS::Reset() {
    queue_.clear();
    dequeueFlag_ = true;
    isEnterGame_ = false;
    isCanRequest_ = true;
    audioSources_.clear();
    ++generation_;
}

}  // namespace qv
