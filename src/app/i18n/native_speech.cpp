#include "app/i18n/native_speech.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/audio/speech.h"
#include "engine/base/bytes.h"
#include "engine/base/text.h"

namespace qv::iFlytekTTS::mscdll {
namespace {

constexpr int kOk = 0;
constexpr int kInvalidParameter = 10106;
constexpr int kInvalidHandle = 10108;
constexpr int kNotLoggedIn = 10407;
/// A piece of audio: a tenth of a second.
constexpr size_t kPieceBytes = 3200;

struct Session {
    std::mutex mutex;
    audio::SpeechVoice voice;
    Bytes audio;
    size_t handed = 0;
    bool done = false;
    bool started = false;
    std::string handle;
    Bytes piece;
};

struct Library {
    std::mutex mutex;
    bool loggedIn = false;
    std::map<std::string, std::shared_ptr<Session>> sessions;
    int next = 1;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

std::shared_ptr<Session> Find(const char* handle) {
    if (!handle) return nullptr;
    Library& library = TheLibrary();
    const std::lock_guard lock(library.mutex);
    const auto found = library.sessions.find(handle);
    return found == library.sessions.end() ? nullptr : found->second;
}

bool IsAppId(std::string_view id) {
    return id.size() == 8 && std::ranges::all_of(id, [](char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
}

}  // namespace

int MSPLogin(const char*, const char*, const char* parameters) {
    const std::string_view text = parameters ? parameters : "";
    constexpr std::string_view kPrefix = "appid=";
    if (!text.starts_with(kPrefix) || !IsAppId(text.substr(kPrefix.size()))) return kInvalidParameter;
    const std::lock_guard lock(TheLibrary().mutex);
    TheLibrary().loggedIn = true;
    return kOk;
}

int MSPLogout() {
    const std::lock_guard lock(TheLibrary().mutex);
    TheLibrary().loggedIn = false;
    return kOk;
}

const char* QTTSSessionBegin(const char* parameters, int* errorCode) {
    Library& library = TheLibrary();
    const std::lock_guard lock(library.mutex);
    if (!library.loggedIn) {
        if (errorCode) *errorCode = kNotLoggedIn;
        return nullptr;
    }
    auto session = std::make_shared<Session>();
    for (const std::string_view pair : SplitNonEmpty(parameters ? parameters : "", ",")) {
        const size_t equals = pair.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view name = pair.substr(0, equals), value = pair.substr(equals + 1);
        if (name == "speed") session->voice.speed = ParseNumber<int>(value).value_or(50);
        if (name == "pitch") session->voice.pitch = ParseNumber<int>(value).value_or(50);
    }
    session->handle = "session-" + std::to_string(library.next++);
    const auto entry = library.sessions.emplace(session->handle, session).first;
    if (errorCode) *errorCode = kOk;
    return entry->first.c_str();
}

int QTTSTextPut(const char* handle, const char* text, uint32_t length, const char*) {
    const auto session = Find(handle);
    if (!session) return kInvalidHandle;
    if (!text || length == 0) return kInvalidParameter;
    std::string spoken(text, length);
    const bool latin = std::ranges::all_of(spoken, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    audio::SpeechVoice voice = session->voice;
    voice.name = latin ? "en" : "cmn";
    {
        const std::lock_guard lock(session->mutex);
        if (session->started) return kInvalidParameter;
        session->started = true;
    }
    std::thread([session, spoken = std::move(spoken), voice] {
        Bytes pcm = audio::SynthesizeSpeech(spoken, voice);
        const std::lock_guard lock(session->mutex);
        session->audio = std::move(pcm);
        session->done = true;
    }).detach();
    return kOk;
}

const void* QTTSAudioGet(const char* handle, uint32_t* audioLength, int* synthStatus, int* errorCode) {
    const auto session = Find(handle);
    *audioLength = 0;
    if (!session) {
        if (errorCode) *errorCode = kInvalidHandle;
        return nullptr;
    }
    if (errorCode) *errorCode = kOk;
    const std::lock_guard lock(session->mutex);
    if (!session->done) {
        *synthStatus = static_cast<int>(SynthStatus::MSP_TTS_FLAG_STILL_HAVE_DATA);
        return nullptr;
    }
    const size_t count = std::min(kPieceBytes, session->audio.size() - session->handed);
    session->piece.assign(session->audio.begin() + static_cast<ptrdiff_t>(session->handed),
                          session->audio.begin() + static_cast<ptrdiff_t>(session->handed + count));
    session->handed += count;
    *audioLength = static_cast<uint32_t>(count);
    *synthStatus =
        static_cast<int>(session->handed == session->audio.size() ? SynthStatus::MSP_TTS_FLAG_DATA_END
                                                                  : SynthStatus::MSP_TTS_FLAG_STILL_HAVE_DATA);
    return count > 0 ? session->piece.data() : nullptr;
}

const char* QTTSAudioInfo(const char* handle) {
    static constexpr const char* kInfo = "sample_rate=16000,channels=1,bits_per_sample=16";
    return Find(handle) ? kInfo : nullptr;
}

int QTTSSessionEnd(const char* handle, const char*) {
    Library& library = TheLibrary();
    const std::lock_guard lock(library.mutex);
    return library.sessions.erase(handle ? handle : "") > 0 ? kOk : kInvalidHandle;
}

}  // namespace qv::iFlytekTTS::mscdll
