#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/scene/handle.h"
#include "engine/tasks/task.h"
#include "world/rendering/sound/speech_hooks.h"

namespace qv {

namespace audio {
class Source;
}

/// How the speech service reaches a host app that synthesises speech, set by the shell. The folders below it know no
/// host app.
struct HostSpeechHooks {
    /// Whether an Android host app is attached, which synthesises the requests.
    std::function<bool()> attached;
    /// Calls the host's "toAppForTextToSpeech" with its twelve texts.
    std::function<void(const std::vector<std::string>& arguments)> call;
};

/// The host app's side of speech: the call that asks it for a request's audio and its two kinds of answer.
namespace XFTTSUtils {

inline HostSpeechHooks hooks;

/// Asks the host app for the audio of `text`, to be cached as `audio_name`. Nothing is sent for an empty name, nor
/// where no Android host app is attached; such a request is never answered.
void TextToSpeechService(const std::string& text, const std::string& engine_type, const std::string& voice_name,
                         const std::string& speed, const std::string& volume, const std::string& pitch,
                         const std::string& audio_name, const std::string& rdn, const std::string& text_encoding,
                         const std::string& sample_rate, const std::string& background_sound, const std::string& aue,
                         const std::string& ttp);
/// An iOS host synthesises nothing for the program: this does nothing.
void TextToSpeechIphone(const std::string& text, const std::string& engine_type, const std::string& voice_name,
                        const std::string& speed, const std::string& volume, const std::string& pitch,
                        const std::string& audio_name, const std::string& rdn, const std::string& text_encoding,
                        const std::string& sample_rate, const std::string& background_sound, const std::string& aue,
                        const std::string& ttp);
/// The host's answer as the path of the WAV file that it wrote, or a text beginning with "error".
void WriteAudio(const std::string& data);
/// The host's answer as the Base64 text of the WAV bytes, or a text beginning with "error".
void WriteAudio2(const std::string& data);
/// The cache name of the request sent last to the host, until its answer has been handled.
const std::optional<std::string>& fileName();

/// Takes the clip of the next `ForAndroidLoadAudio`, once.
inline std::function<void(audio::ClipPtr)> playAudio;
/// The bytes that `XFTTS::LoadWavHelper` fetched last.
inline Bytes contentBytes;
/// Caches `contentBytes` under the request sent last, decodes them and hands the clip to `playAudio`.
void ForAndroidLoadAudio();

}  // namespace XFTTSUtils

/// The containers that `XFTTS::LoadAudioClipLocal` accepts.
enum class SpeechAudioType { WAV, OGGVORBIS, MPEG };

/// The process's text-to-speech service. Speaking objects queue requests; one at a time is synthesised, cached as a
/// WAV file named by the request and handed, as a clip, to the requester that asked for it. An attached Android host
/// app synthesises; without one the speech service's web socket does when its address is set, and the synthesiser
/// in the process otherwise. Main thread only.
class XFTTS {
public:
    static XFTTS& Instance();

    /// Queues a request with the callback that its answer goes to. A cache name other than 32 lower-case hexadecimal
    /// digits is refused: it names the file that is replaced.
    void Enqueue(SpeechRequest request, std::function<void(audio::ClipPtr)> callback);
    /// Once a frame: sends the oldest request when none is outstanding.
    void Pump();
    /// Whether the next request may be sent: no answer is outstanding.
    bool DequeueFlag() const { return dequeueFlag_; }
    size_t Waiting() const { return queue_.size(); }

    /// Holds a source that plays on load until the local player's scripts start.
    void AddAudioSource(Handle<audio::Source> source) { audioSources_.push_back(std::move(source)); }
    /// The local player's scripts have started: every held source plays.
    void OnEnterGamePlayAudio();
    bool IsEnterGame() const { return isEnterGame_; }

    /// Synthesises through the speech service's web socket into the cache, and hands the clip to `callback`.
    void TextToAudioHelper(std::function<void(audio::ClipPtr)> callback, const std::string& text,
                           const std::string& voiceName, const std::string& speed, const std::string& pitch,
                           const std::string& audioName);
    /// Synthesises through the native speech library, one session at a time. -1 while another run is under way,
    /// else 0; the clip, or none, comes later, within five seconds of the call.
    int GetAudio(const std::string& text, std::function<void(audio::ClipPtr)> callback, const std::string& engine_type,
                 const std::string& voice_name, const std::string& speed, const std::string& volume,
                 const std::string& pitch, const std::string& audio_name, const std::string& rdn,
                 const std::string& text_encoding, const std::string& sample_rate, const std::string& background_sound,
                 const std::string& aue, const std::string& ttp);
    /// The header that the native run writes in front of its 16 kHz 16-bit mono PCM.
    struct WAVE_Header {
        int32_t RIFF_ID = 0;    ///< "RIFF"
        int32_t File_Size = 0;  ///< The whole length less 8.
        int32_t RIFF_Type = 0;  ///< "WAVE"
        int32_t FMT_ID = 0;     ///< "fmt "
        int32_t FMT_Size = 16;
        int16_t FMT_Tag = 1;
        uint16_t FMT_Channel = 1;
        int32_t FMT_SamplesPerSec = 16000;
        int32_t AvgBytesPerSec = 32000;
        uint16_t BlockAlign = 2;
        uint16_t BitsPerSample = 16;
        int32_t DATA_ID = 0;    ///< "data"
        int32_t DATA_Size = 0;  ///< The whole length less 44.
    };
    /// The header of a WAV file whose whole length is `length`, at least 44.
    static WAVE_Header getWave_Header(uint32_t length);
    /// The header's 44 bytes, little-endian, as the file holds them.
    static Bytes StructToBytes(const WAVE_Header& header);
    /// Tells the user that the native run failed, in the desktop program's three-text pop-up.
    static void ShowMessage();
    /// Whether `GetAudio` takes a request: no native run is under way.
    bool IsCanRequest() const { return isCanRequest_; }

    /// The cache file of a request name; nothing for a name that is not 32 lower-case hexadecimal digits.
    static std::optional<std::filesystem::path> CachePath(std::string_view name);
    /// Whether a name may name a cache file.
    static bool IsCacheName(std::string_view name);

    /// Fetches a clip of `type` from a URL, "file://" for a local file, and hands it to `callback`; a failed fetch
    /// or a file of another kind is logged, and nothing is called. For the program's own paths only.
    void LoadAudioClipLocal(const std::string& filePath, SpeechAudioType type,
                            std::function<void(audio::ClipPtr)> callback);
    /// Fetches the bytes of a URL into `XFTTSUtils::contentBytes`, then runs `XFTTSUtils::ForAndroidLoadAudio`.
    void LoadWavHelper(const std::string& filePath);
    /// Runs a task on the service, which a reset stops.
    void StartRoutineHelper(Task routine);

    /// Forgets every request, for the next test.
    void Reset();

    /// The host app has answered the request sent to it: the clip, or none, goes to the oldest requester waiting.
    void HostAnswered(audio::ClipPtr clip);

private:
    struct Pending {
        SpeechRequest request;
        std::function<void(audio::ClipPtr)> callback;
    };

    void Send(Pending pending);
    Task CreateAudio(std::string text, std::string parameters, std::filesystem::path filename);
    void FinishNative(audio::ClipPtr clip);
    void Answered(const Pending& pending, audio::ClipPtr clip);

    std::deque<Pending> queue_;
    /// The requesters whose requests went to the host app, oldest first.
    std::deque<std::function<void(audio::ClipPtr)>> hostWaiting_;
    bool dequeueFlag_ = true;
    bool isEnterGame_ = false;
    bool isCanRequest_ = true;
    double startTime_ = 0;
    std::function<void(audio::ClipPtr)> audioCallback_;
    TaskScope tasks_;
    std::vector<Handle<audio::Source>> audioSources_;
    /// Tells the answers of requests from before a reset apart.
    uint64_t generation_ = 0;
};

}  // namespace qv
