/*
 * Turns queued speech requests into cached WAV files and decoded clips, one request at a time.
 * Pump takes the oldest request and Send picks its route: an attached host app, the web socket, or
 * the native library run as a coroutine. dequeueFlag_ goes down when a request leaves the queue
 * and up again when its answer is handled, which is why the single sentName is enough to pair a
 * host answer with its cache file. Host answers enter through WriteAudio or WriteAudio2 and leave
 * through HostAnswered; the other two routes end in Answered. Reset clears the shared state
 * together and raises generation_, so that late answers are dropped.
 */
#include "app/i18n/speech_service.h"

#include "app/i18n/native_speech.h"
#include "app/i18n/speech_web_socket.h"
#include "app/i18n/translation_client.h"
#include "core/helpers/digest.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/log_service.h"
#include "engine/audio/source.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/io/http_client.h"
#include "engine/tasks/clock.h"
#include "resources/import/pcm_to_wav.h"

namespace qv {
namespace {

// These three are text ids that ShowMessage looks up through LanguageUtils for the title, the body
// and the button of the failure pop-up.
constexpr int32_t kFailureTitle = 60040;
constexpr int32_t kFailureText = 2841;
constexpr int32_t kButtonText = 4148;
/// Speech that takes longer reaches its caller as no clip.
constexpr double kLongestWait = 5;

std::filesystem::path CacheFolder() {
    return DataFolder() / "TextToSpeech";
}

/// The cache name of the request with the host app.
std::optional<std::string> sentName;

/// The host's failure, or its WAV bytes cached under the request's name and decoded.
void TakeHostAnswer(const std::string& data, const std::function<std::optional<Bytes>()>& bytes) {
    // An answer with no request outstanding is dropped whole, so a repeated answer or one that
    // arrives after Forget neither writes a file nor reaches a requester.
    if (!sentName) return;
    // The name is taken out before anything else happens, so a request sent from within the
    // requester's callback can set its own name without having it wiped here.
    const std::string name = *std::exchange(sentName, std::nullopt);
    if (data.starts_with("error")) {
        LogService::LogError("转换失败 -- {0}", data);
        return XFTTS::Instance().HostAnswered(nullptr);
    }
    // The bytes are fetched through a function so that an "error" answer, handled above, is never
    // opened as a path or decoded as Base64.
    const std::optional<Bytes> wav = bytes();
    audio::ClipPtr clip;
    if (!wav) {
        LogService::LogError("the host's speech answer cannot be read");
    } else if (const auto target = XFTTS::CachePath(name)) {
        std::error_code ignored;
        std::filesystem::create_directories(CacheFolder(), ignored);
        LogService::Log(" 讯飞 fileFullName {0}", target->string());
        // A failed write is only logged: the clip is decoded from the bytes in memory, so the
        // requester can still hear it and merely the cache file is lacking.
        if (!WriteFileAtomically(*target, ByteView(*wav)))
            LogService::LogError("{0} cannot be written", target->string());
        try {
            clip = audio::Clip::Decode(*wav, "wav");
        } catch (const std::exception& failure) {
            LogService::Log("{0}", failure.what());
        }
    }
    // This runs for unreadable or undecodable answers too, with a null clip. Without it the flag
    // would stay down and the queue would stop.
    XFTTS::Instance().HostAnswered(std::move(clip));
}

}  // namespace

namespace XFTTSUtils {

void Forget() {
    sentName.reset();
    playAudio = {};
    contentBytes.clear();
}

void ForAndroidLoadAudio() {
    std::error_code ignored;
    std::filesystem::create_directories(CacheFolder(), ignored);
    // Without a request sent there is no name to cache under; the bytes are still heard.
    if (const auto target = sentName ? XFTTS::CachePath(*sentName) : std::nullopt) {
        LogService::Log("$$$$$$$$$ - 讯飞 缓存路径 {0}", target->string());
        if (!WriteFileAtomically(*target, ByteView(contentBytes)))
            LogService::LogError("{0} cannot be written", target->string());
    }
    audio::ClipPtr clip;
    try {
        clip = audio::Clip::Decode(contentBytes, "wav");
    } catch (const std::exception& failure) {
        LogService::Log("{0}", failure.what());
    }
    LogService::Log(clip ? "clip 不为空 ! " : "clip 空 ! ");
    // The callback is moved out before it is called, so it runs once and may install a successor
    // for the next load. With no callback set, the sent name is kept and the clip is discarded.
    if (auto play = std::exchange(playAudio, {})) {
        sentName.reset();
        play(std::move(clip));
    }
}

const std::optional<std::string>& fileName() {
    return sentName;
}

void TextToSpeechService(const std::string& text, const std::string& engine_type, const std::string& voice_name,
                         const std::string& speed, const std::string& volume, const std::string& pitch,
                         const std::string& audio_name, const std::string& rdn, const std::string& text_encoding,
                         const std::string& sample_rate, const std::string& background_sound, const std::string& aue,
                         const std::string& ttp) {
    if (audio_name.empty()) return;
    sentName = audio_name;
    if (!hooks.attached || !hooks.attached() || !hooks.call) return;
    // The cache name stays here: the host answers the requests in the order in which they were sent.
    hooks.call({text, engine_type, voice_name, speed, volume, pitch, rdn, text_encoding, sample_rate, background_sound,
                aue, ttp});
}

void TextToSpeechIphone(const std::string&, const std::string&, const std::string&, const std::string&,
                        const std::string&, const std::string&, const std::string&, const std::string&,
                        const std::string&, const std::string&, const std::string&, const std::string&,
                        const std::string&) {}

void WriteAudio(const std::string& data) {
    LogService::Log("将讯飞转换回的文字语音文件路径 -- data :{0}", data);
    TakeHostAnswer(data, [&]() -> std::optional<Bytes> {
        std::optional<Bytes> bytes = ReadFile(data);
        if (bytes) LogService::Log("$$$$$$$$$$$ - 讯飞 Android ios 加载数据长度 -- {0}", bytes->size());
        return bytes;
    });
}

void WriteAudio2(const std::string& data) {
    // Only the first 64 characters are logged, since this text carries a whole audio file.
    LogService::Log("将讯飞转换回的文字语音文件写到本地 数组 -- data :{0}", data.substr(0, 64));
    TakeHostAnswer(data, [&]() -> std::optional<Bytes> {
        try {
            return FromBase64(data);
        } catch (const std::exception&) {
            // Malformed Base64 becomes "no bytes", which TakeHostAnswer turns into a null clip for
            // the requester.
            return std::nullopt;
        }
    });
}

}  // namespace XFTTSUtils

XFTTS& XFTTS::Instance() {
    // It lives as long as the process, beyond the frame loop that its tasks run on.
    static XFTTS* service = new XFTTS;
    return *service;
}

bool XFTTS::IsCacheName(std::string_view name) {
    // Allowing just these characters keeps separators and dots out of the name, so the path that
    // CachePath builds stays directly inside the cache folder. Upper-case hexadecimal digits are
    // refused as well.
    return name.size() == 32 &&
           std::ranges::all_of(name, [](char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
}

std::optional<std::filesystem::path> XFTTS::CachePath(std::string_view name) {
    if (!IsCacheName(name)) return std::nullopt;
    return CacheFolder() / (std::string(name) + ".wav");
}

void XFTTS::Enqueue(SpeechRequest request, std::function<void(audio::ClipPtr)> callback) {
    // A refused request is dropped without calling its callback, so its requester must not count
    // on an answer.
    if (!IsCacheName(request.cacheName)) {
        LogService::LogError("a speech request with the cache name {0} is refused", request.cacheName);
        return;
    }
    queue_.push_back({std::move(request), std::move(callback)});
}

void XFTTS::Pump() {
    // The flag comes back only once an answer has been handled, so each answer is cached under its own request's name.
    if (!dequeueFlag_ || queue_.empty()) return;
    // The request leaves the queue before it is sent, so a callback that runs during Send and
    // enqueues another does not disturb the one in hand.
    Pending pending = std::move(queue_.front());
    queue_.pop_front();
    // The flag must go down before Send, because Send can answer within the call, as when GetAudio
    // returns -1. Clearing it afterwards would overwrite that answer's true and block the queue
    // for good.
    dequeueFlag_ = false;
    LogService::Log("调用讯飞转换方法start");
    Send(std::move(pending));
    LogService::Log("调用讯飞转换方法end");
}

void XFTTS::Send(Pending pending) {
    const SpeechRequest& request = pending.request;
    if (XFTTSUtils::hooks.attached && XFTTSUtils::hooks.attached()) {
        // The requester is queued before the host is called, so an answer that comes back during
        // the call finds it. Only the callback is moved out; the request that the next statement
        // reads stays intact in pending.
        hostWaiting_.push_back(std::move(pending.callback));
        XFTTSUtils::TextToSpeechService(request.text, "cloud", request.voiceName, std::to_string(request.speed), "50",
                                        std::to_string(request.pitch), request.cacheName, "0", "UTF8", "16000", "0",
                                        "speex-wb;7", "text");
        return;
    }
    // The lambda keeps its own copy of the pending request and of the current generation. If a
    // request leaves at generation 3 and Reset raises the counter to 4, the late answer fails the
    // comparison and touches neither the flag nor the callback.
    const auto done = [this, generation = generation_, pending](audio::ClipPtr clip) {
        if (generation == generation_) Answered(pending, std::move(clip));
    };
    if (!CurrentSpeechAccount().TTSUrl.empty()) {
        TextToAudioHelper(done, request.text, request.voiceName, std::to_string(request.speed),
                          std::to_string(request.pitch), request.cacheName);
    } else if (GetAudio(request.text, done, "cloud", request.voiceName, std::to_string(request.speed), "50",
                        std::to_string(request.pitch), request.cacheName, "0", "UTF8", "16000", "0", "speex-wb;7",
                        "text") != 0) {
        // A refusal by GetAudio happens before it stores the callback, so this is the one answer
        // the requester gets, and it also lifts the flag again.
        done(nullptr);
    }
}

void XFTTS::Answered(const Pending& pending, audio::ClipPtr clip) {
    LogService::Log(clip ? "clip 不为空 ! " : "clip 空 ! ");
    // The flag rises before the callback runs, so a requester that looks at DequeueFlag from
    // inside its callback sees the service ready.
    dequeueFlag_ = true;
    if (pending.callback) pending.callback(std::move(clip));
}

void XFTTS::OnEnterGamePlayAudio() {
    isEnterGame_ = true;
    LogService::Log("xftts start play");
    // The list is swapped for an empty one first, so each held source is started once, and a
    // source added while the loop runs goes into the new list. A handle whose source is gone by
    // now tests false and is skipped.
    for (const Handle<audio::Source>& source : std::exchange(audioSources_, {})) {
        if (source) source->Play();
    }
    LogService::Log("xftts end play");
}

void XFTTS::TextToAudioHelper(std::function<void(audio::ClipPtr)> callback, const std::string& text,
                              const std::string& voiceName, const std::string& speed, const std::string& pitch,
                              const std::string& audioName) {
    const auto path = CachePath(audioName);
    // A name that cannot be a cache file is still answered, with a null clip, so the caller is not
    // left waiting.
    if (!path) return callback(nullptr);
    std::error_code ignored;
    std::filesystem::create_directories(CacheFolder(), ignored);
    XFTTSWebHelper::TextToAudio(std::move(callback), text, voiceName, speed, pitch, path->string(), Clock::RealTime());
}

XFTTS::WAVE_Header XFTTS::getWave_Header(uint32_t length) {
    // Packs four characters with the first in the lowest byte: "RIFF" becomes 0x46464952, which
    // StructToBytes writes out as 52 49 46 46, the letters in reading order. The array type of the
    // parameter accepts only four-letter literals.
    const auto tag = [](const char(&text)[5]) {
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
                                    static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
                                    static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
                                    static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24);
    };
    // Sizes are derived from the whole file length and stop at 0 instead of wrapping round. A
    // length of 32044 gives a File_Size of 32036 and a DATA_Size of 32000, one second of audio at
    // 32000 bytes per second.
    const auto at = [&](uint32_t less) { return static_cast<int32_t>(length >= less ? length - less : 0); };
    WAVE_Header header;
    header.RIFF_ID = tag("RIFF");
    header.File_Size = at(8);
    header.RIFF_Type = tag("WAVE");
    header.FMT_ID = tag("fmt ");
    header.DATA_ID = tag("data");
    header.DATA_Size = at(44);
    return header;
}

Bytes XFTTS::StructToBytes(const WAVE_Header& header) {
    Bytes bytes;
    bytes.reserve(44);
    // Writes the low `size` bytes, lowest first, whatever the machine's byte order: 16000 is
    // 0x3E80 and goes out as 80 3E 00 00. Writing field by field also keeps the compiler's padding
    // out of the file, so the order and sizes below must add up to 44.
    const auto put = [&](auto value, int size) {
        const auto bits = static_cast<uint32_t>(value);
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    };
    put(header.RIFF_ID, 4), put(header.File_Size, 4), put(header.RIFF_Type, 4), put(header.FMT_ID, 4);
    put(header.FMT_Size, 4), put(header.FMT_Tag, 2), put(header.FMT_Channel, 2), put(header.FMT_SamplesPerSec, 4);
    put(header.AvgBytesPerSec, 4), put(header.BlockAlign, 2), put(header.BitsPerSample, 2), put(header.DATA_ID, 4);
    put(header.DATA_Size, 4);
    return bytes;
}

void XFTTS::ShowMessage() {
    ShowTranslationPopup(LanguageUtils::GetLanguage(kFailureTitle), LanguageUtils::GetLanguage(kFailureText),
                         LanguageUtils::GetLanguage(kButtonText));
}

int XFTTS::GetAudio(const std::string& text, std::function<void(audio::ClipPtr)> callback,
                    const std::string& engine_type, const std::string& voice_name, const std::string& speed,
                    const std::string& volume, const std::string& pitch, const std::string& audio_name,
                    const std::string& rdn, const std::string& text_encoding, const std::string& sample_rate,
                    const std::string& background_sound, const std::string& aue, const std::string& ttp) {
    // There is one startTime_ and one audioCallback_, so a second run would overwrite the first
    // one's; it is turned away before either is touched.
    if (!isCanRequest_) {
        LogService::Log("本接口不支持连续被调用! ");
        return -1;
    }
    const auto path = CachePath(audio_name);
    if (!path) return -1;
    // The time limit counts from here, so login and session start use up part of the five seconds
    // as well.
    startTime_ = Clock::RealTime();
    audioCallback_ = std::move(callback);
    LogService::Log(
        "(audio_text.text:{0},voiceName:{1}, speed_text.text:{2},volume_text.text:{3},intonation_text.text:{4}", text,
        voice_name, speed, volume, pitch);
    // The library takes its settings as one comma-separated text of name=value pairs, so a comma
    // inside a value would begin a new pair.
    const std::string parameters = "engine_type=" + engine_type + ",voice_name=" + voice_name + ",speed=" + speed +
                                   ",volume=" + volume + ",pitch=" + pitch + ",rdn=" + rdn +
                                   ",text_encoding=" + text_encoding + ",sample_rate=" + sample_rate +
                                   ",background_sound=" + background_sound + ",aue=" + aue + ",ttp=" + ttp;
    tasks_.Start(CreateAudio(text, parameters, *path));
    return 0;
}

// The parameters are taken by value because the coroutine outlives the call that starts it;
// references to GetAudio's arguments would dangle after the first wait.
Task XFTTS::CreateAudio(std::string text, std::string parameters, std::filesystem::path filename) {
    using namespace iFlytekTTS;
    isCanRequest_ = false;
    std::error_code ignored;
    std::filesystem::create_directories(CacheFolder(), ignored);
    if (std::filesystem::exists(filename, ignored)) {
        LogService::Log("文件存在{0}", filename.string());
        // The old file goes before synthesis starts, so a run that fails leaves no earlier
        // recording under this name.
        std::filesystem::remove(filename, ignored);
    }
    const std::string login = "appid=" + CurrentSpeechAccount().AppId;
    if (const int code = mscdll::MSPLogin(nullptr, nullptr, login.c_str()); code != 0) {
        LogService::Log("登录失败{0}", code);
        // A failed login has its own exit: there is nothing to log out of, and the pop-up of the
        // other failures is not shown.
        isCanRequest_ = true;
        dequeueFlag_ = true;
        if (auto callback = std::exchange(audioCallback_, {})) callback(nullptr);
        co_return;
    }
    // The shared exit for failures after login. It logs out, frees the service, answers with a
    // null clip and shows the pop-up, but it does not end a session, so a caller that has begun
    // one must end it first.
    const auto fail = [this] {
        mscdll::MSPLogout();
        isCanRequest_ = true;
        if (auto callback = std::exchange(audioCallback_, {})) callback(nullptr);
        dequeueFlag_ = true;
        ShowMessage();
    };
    LogService::Log("{0}", parameters);
    int ret = 0;
    const char* session = mscdll::QTTSSessionBegin(parameters.c_str(), &ret);
    if (ret != 0 || !session) {
        LogService::Log("会话开始失败！{0}", ret);
        co_return fail();
    }
    // The handle text is copied because the later calls come after waits, when the library's own
    // buffer need no longer hold it.
    const std::string session_ID = session;
    ret = mscdll::QTTSTextPut(session_ID.c_str(), text.c_str(), static_cast<uint32_t>(text.size()), "");
    if (ret != 0) {
        LogService::Log("放入文本失败{0}", ret);
        mscdll::QTTSSessionEnd(session_ID.c_str(), "");
        co_return fail();
    }
    // The first 44 bytes are kept free for the WAV header, whose sizes are known only once the
    // audio has ended. The PCM is appended behind them.
    Bytes memoryStream(44);
    auto synth_status = SynthStatus::MSP_TTS_FLAG_STILL_HAVE_DATA;
    while (true) {
        uint32_t audio_len = 0;
        int status = 0;
        const void* data = mscdll::QTTSAudioGet(session_ID.c_str(), &audio_len, &status, &ret);
        // A length without its bytes is asked for again at once: the library had them not yet at hand.
        while (!data && audio_len > 0) data = mscdll::QTTSAudioGet(session_ID.c_str(), &audio_len, &status, &ret);
        synth_status = static_cast<SynthStatus>(status);
        // The limit is checked after each fetch and before the end status, so audio that completes
        // at 5.1 seconds still counts as a failure.
        if (Clock::RealTime() - startTime_ > kLongestWait) {
            LogService::Log("超时{0}", ret);
            mscdll::QTTSSessionEnd(session_ID.c_str(), "");
            co_return fail();
        }
        if (data && audio_len > 0) {
            const auto* bytes = static_cast<const uint8_t*>(data);
            memoryStream.insert(memoryStream.end(), bytes, bytes + audio_len);
        }
        // The piece is stored before this test, so audio that arrives together with the end status
        // is kept. An error code ends the loop too.
        if (synth_status == SynthStatus::MSP_TTS_FLAG_DATA_END || ret != 0) break;
        // The coroutine gives the main thread back between fetches, so frames go on while the
        // library synthesises.
        co_await WaitRealSeconds(0.01);
    }
    const auto length = static_cast<uint32_t>(memoryStream.size());
    LogService::Log("test 1== {0}", length);
    audio::ClipPtr clip;
    // Exactly 44 bytes means that no audio came: no file is written, and the requester gets a null
    // clip without the pop-up.
    if (length > 44) {
        const Bytes header = StructToBytes(getWave_Header(length));
        std::copy(header.begin(), header.end(), memoryStream.begin());
        // Here, unlike with host answers, the clip is decoded only if the cache file could be
        // written.
        if (WriteFileAtomically(filename, ByteView(memoryStream))) {
            try {
                clip = audio::Clip::Decode(memoryStream, "wav");
            } catch (const std::exception& failure) {
                LogService::Log("{0}", failure.what());
            }
        }
    }
    // The session and the login end before the caller hears, so that a request made from its callback starts anew.
    mscdll::QTTSSessionEnd(session_ID.c_str(), "");
    mscdll::MSPLogout();
    LogService::Log("会话结束");
    LogService::Log("退出登录");
    FinishNative(std::move(clip));
}

void XFTTS::FinishNative(audio::ClipPtr clip) {
    isCanRequest_ = true;
    // The run is marked as over and audioCallback_ emptied before the call, so the callback can
    // start another GetAudio without its new callback being lost.
    if (auto callback = std::exchange(audioCallback_, {})) callback(std::move(clip));
    dequeueFlag_ = true;
}

void XFTTS::HostAnswered(audio::ClipPtr clip) {
    LogService::Log(clip ? "clip 不为空 ! " : "clip 空 ! ");
    // The flag rises even when no requester is waiting, so an answer without a taker does not hold
    // up the queue.
    dequeueFlag_ = true;
    if (hostWaiting_.empty()) return;
    // The oldest requester is matched with this answer, which relies on answers coming in sending
    // order. It is removed before it is called, so the callback may change the list.
    auto callback = std::move(hostWaiting_.front());
    hostWaiting_.pop_front();
    if (callback) callback(std::move(clip));
}

namespace {

// Judges by the opening bytes instead of the file extension. MPEG has no single mark tested here:
// whatever begins with neither "RIFF" nor "OggS" passes, and decoding has to reject the rest.
bool IsOfType(ByteView bytes, SpeechAudioType type) {
    const auto startsWith = [&](std::string_view magic) {
        return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
    };
    switch (type) {
        case SpeechAudioType::WAV: return startsWith("RIFF");
        case SpeechAudioType::OGGVORBIS: return startsWith("OggS");
        case SpeechAudioType::MPEG: return !startsWith("RIFF") && !startsWith("OggS");
    }
    return false;
}

Task LoadClip(std::string filePath, SpeechAudioType type, std::function<void(audio::ClipPtr)> callback) {
    const HttpResponse answer = co_await SendHttp(HttpRequest::GetFileOrUrl(filePath));
    if (!answer.IsOk()) {
        LogService::Log("$$$$$$$$$$$ 讯飞 error --  {0}",
                        answer.error.empty() ? std::to_string(answer.status) : answer.error);
        co_return;
    }
    if (!IsOfType(answer.body, type)) {
        LogService::Log("$$$$$$$$$$$ 讯飞 error --  {0} is not audio of the kind asked for", filePath);
        co_return;
    }
    audio::ClipPtr clip;
    try {
        // The clip is named after the file without folder and extension, so "speech/hello.ogg"
        // gives "hello".
        clip = audio::Clip::Decode(answer.body, std::filesystem::path(filePath).stem().string());
    } catch (const std::exception& failure) {
        LogService::Log("$$$$$$$$$$$ 讯飞 error --  {0}", failure.what());
        co_return;
    }
    if (callback) callback(std::move(clip));
}

Task LoadWav(std::string filePath) {
    HttpResponse answer = co_await SendHttp(HttpRequest::GetFileOrUrl(filePath));
    // The bytes must be in contentBytes before the next call, which takes no argument and reads
    // them from there.
    XFTTSUtils::contentBytes = std::move(answer.body);
    XFTTSUtils::ForAndroidLoadAudio();
}

}  // namespace

void XFTTS::LoadAudioClipLocal(const std::string& filePath, SpeechAudioType type,
                               std::function<void(audio::ClipPtr)> callback) {
    StartRoutineHelper(LoadClip(filePath, type, std::move(callback)));
}

void XFTTS::LoadWavHelper(const std::string& filePath) {
    StartRoutineHelper(LoadWav(filePath));
}

void XFTTS::StartRoutineHelper(Task routine) {
    tasks_.Start(std::move(routine));
}

void XFTTS::Reset() {
    queue_.clear();
    hostWaiting_.clear();
    XFTTSUtils::Forget();
    dequeueFlag_ = true;
    isEnterGame_ = false;
    isCanRequest_ = true;
    audioSources_.clear();
    audioCallback_ = {};
    // A stopped run can no longer restore the flags or answer its caller, which is why they are
    // set by hand above.
    tasks_.StopAll();
    // The settings may have changed with the next game; they are read again when next needed.
    ResetSpeechAccount();
    // The web socket's answers are not tied to tasks_ by this class, so the raised number is what
    // makes the callback from Send ignore them.
    ++generation_;
}

}  // namespace qv
