#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/clip.h"
#include "engine/base/bytes.h"
#include "engine/tasks/future.h"

namespace qv {

/// The speech service's account and address: settings of the deployment, read from "config_speech.json" unless set
/// here. The secret only ever keys the signature.
struct SpeechAccount {
    /// "wss://host:port/v2/tts".
    std::string TTSUrl;
    /// 32 lower-case hexadecimal digits each. A deployment that hands out none lets in its own signed-in accounts:
    /// the signature then names the account and is keyed with its sign-in's token, which the handshake also shows.
    std::string APIKey, APISecret;
    /// 8 lower-case hexadecimal digits.
    std::string AppId;
    /// PEM certificates to trust besides the system's, for a service whose certificate no public authority signed.
    std::string TrustedCertificates;
    /// The signed-in account and its token, taken from the session when the settings have no key.
    std::string Account, Token;
};

enum class ServiceStatus : int32_t { Running = 0, Stopping = 1, Stopped = 2, InnerStop = 3 };
enum class XFTTSResultCode : int32_t { Success = 0, Warning = 1, Disconnect = 2, Error = 100 };

/// What a synthesis gave: 16 kHz, 16-bit mono PCM, or why there is none.
struct XFTTSResultModel {
    XFTTSResultCode Code = XFTTSResultCode::Success;
    std::string Message;
    Bytes Data;
};

/// The account in use, and a way to replace it for the rest of the process.
const SpeechAccount& CurrentSpeechAccount();
void SetSpeechAccount(SpeechAccount account);
void ResetSpeechAccount();

/// One synthesis over the speech service's web socket: a signed address, the whole text in one frame, and the audio
/// gathered from the answer frames. Each object serves one request.
class XFTTSWebHelper {
public:
    /// The most Base64 characters of text that one request takes: 6000 bytes of UTF-8.
    static constexpr size_t kLongestText = 8000;

    explicit XFTTSWebHelper(SpeechAccount account);

    /// The address with the authorization, the date and the host in its query. `date` is in RFC 1123 form.
    static std::string BuildAuthUrl(const std::string& ttsUrl, const std::string& apiSecret, const std::string& apiKey,
                                    const std::string& date);
    /// The current time, as the signature wants it.
    static std::string Rfc1123Now();

    /// Synthesises on a thread of its own; the result comes on the main thread. An error frame of the service gives
    /// `Error`, with none of the audio that came before it.
    Future<XFTTSResultModel> TextTurnSpeech(const std::string& text, const std::string& voiceName, int speed,
                                            int pitch) const;

    /// Synthesises, writes the WAV to `savePath` and hands the clip to the callback, none on any failure. Nothing is
    /// written for a failure. A speed or pitch that is no integer fails at once, without a callback.
    static void TextToAudio(std::function<void(audio::ClipPtr)> callback, const std::string& text,
                            const std::string& voiceName, const std::string& speed, const std::string& pitch,
                            const std::string& savePath, double startTime);

private:
    SpeechAccount account_;
};

}  // namespace qv
