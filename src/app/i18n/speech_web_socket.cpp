/*
 * Turns text into speech over a TLS web socket and hands back a result model or a decoded clip.
 * TextToAudio takes the current account, TextTurnSpeech checks the text, signs the address and
 * starts a thread, and Synthesize runs the socket there until the exchange ends. Callback drives
 * that exchange: it sends the one frame, gathers answers through Receive and records failures
 * through Fail. The thread works on its own copies, and the future is resolved on the main thread.
 * The chosen account sits in one process-wide slot, filled at first use.
 */
#include "app/i18n/speech_web_socket.h"

#include <libwebsockets.h>

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "core/helpers/digest.h"
#include "core/runtime/app_const.h"
#include "core/runtime/config_files.h"
#include "core/runtime/log_service.h"
#include "engine/base/decode_error.h"
#include "engine/base/text.h"
#include "engine/io/folders.h"
#include "engine/io/http_client.h"
#include "engine/tasks/clock.h"
#include "engine/tasks/main_thread.h"
#include "resources/import/pcm_to_wav.h"

namespace qv {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kSettingsFile = "config_speech.json";
constexpr int kTimeoutSeconds = 60;
/// An answer that takes longer reaches its caller as no clip, though its file stays.
constexpr double kLongestWait = 5;

// The slot starts empty, which CurrentSpeechAccount takes as the sign to read the settings.
std::optional<SpeechAccount>& ChosenAccount() {
    static std::optional<SpeechAccount> account;
    return account;
}

SpeechAccount ReadAccount() {
    // The settings of the deployment, else the shipped ones, which speak in the process.
    std::filesystem::path file = ConfigFiles::GetPath(kSettingsFile);
    if (!std::filesystem::exists(file)) file = ContentFolder() / kSettingsFile;
    // Parsing without exceptions turns malformed text into a value that is no object, so broken
    // settings end in an empty account and not in a throw.
    const Json settings = Json::parse(ConfigFiles::GetSteamingPathStr(file.string()), nullptr, false);
    SpeechAccount account;
    if (!settings.is_object()) return account;
    const auto member = [&](const char* name) {
        const auto found = settings.find(name);
        return found != settings.end() && found->is_string() ? found->get<std::string>() : std::string{};
    };
    account.TTSUrl = member("TTSUrl");
    account.APIKey = member("APIKey");
    account.APISecret = member("APISecret");
    account.AppId = member("AppId");
    account.TrustedCertificates = member("TrustedCertificates");
    return account;
}

/// Percent-escapes a query value, with blanks as plus signs.
std::string QueryEscape(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        // The byte goes through unsigned char because std::isalnum is undefined for negative
        // values, which the bytes of non-ASCII UTF-8 are where char is signed. "10:05 GMT" becomes
        // "10%3A05+GMT".
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
            escaped += c;
        } else if (c == ' ') {
            escaped += '+';
        } else {
            escaped += fmt::format("%{:02X}", byte);
        }
    }
    return escaped;
}

struct UrlParts {
    std::string host, path;
    int port = 443;
};

// Yields nothing for another scheme, an empty host or a port outside 1 to 65535. After the scheme,
// "host:8443/v2/tts" gives host "host", port 8443 and path "/v2/tts"; without a port 443 stays,
// and without a slash the path is "/".
std::optional<UrlParts> SplitUrl(std::string_view url) {
    constexpr std::string_view kScheme = "wss://";
    if (!url.starts_with(kScheme)) return std::nullopt;
    url.remove_prefix(kScheme.size());
    const size_t slash = url.find('/');
    const std::string_view authority = url.substr(0, slash);
    UrlParts parts{.path = slash == std::string_view::npos ? "/" : std::string(url.substr(slash))};
    const size_t colon = authority.rfind(':');
    parts.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) {
        const auto port = ParseNumber<int>(authority.substr(colon + 1));
        if (!port || *port <= 0 || *port > 65535) return std::nullopt;
        parts.port = *port;
    }
    if (parts.host.empty()) return std::nullopt;
    return parts;
}

/// One connection's state, touched only by the thread that services it.
struct Exchange {
    std::string frame;
    /// Shown in the handshake's Authorization header; empty for none.
    std::string token;
    std::string pending;
    XFTTSResultModel result;
    // Set once the request went out; Synthesize needs it to tell a failure before sending from an
    // exchange that still has to close.
    bool sent = false;
    bool done = false;
    bool closing = false;
};

// The first outcome stands: once done is set, by an earlier failure or by the last answer, a later
// call changes nothing. Audio gathered so far is dropped.
void Fail(Exchange& exchange, std::string message) {
    if (exchange.done) return;
    exchange.result.Code = XFTTSResultCode::Error;
    exchange.result.Message = std::move(message);
    exchange.result.Data.clear();
    exchange.done = true;
}

/// An answer that the service sent but that cannot be used.
void FailReceiving(Exchange& exchange, std::string message) {
    LogService::Log("[XFTTS ERROR --- ] {0}", message);
    Fail(exchange, std::move(message));
}

/// The connection itself broke.
void FailConnection(Exchange& exchange, std::string message) {
    LogService::Log("[error -- WebSocketException] {0}", message);
    Fail(exchange, std::move(message));
}

/// Handles one whole answer frame; true once the last one came.
void Receive(Exchange& exchange, std::string_view text) {
    const Json answer = Json::parse(text, nullptr, false);
    if (!answer.is_object()) return FailReceiving(exchange, "an answer that is no JSON object");
    const int code = answer.value("code", 0);
    if (code != 0) {
        // The audio before a vendor's error is no whole speech: none of it is kept.
        return FailReceiving(exchange, "Result error: " + answer.value("message", std::string{}));
    }
    const auto data = answer.find("data");
    // An answer without a data object adds no audio and does not end the exchange.
    if (data == answer.end() || !data->is_object()) return;
    try {
        const Bytes audio = FromBase64(data->value("audio", std::string{}));
        exchange.result.Data.insert(exchange.result.Data.end(), audio.begin(), audio.end());
    } catch (const DecodeError& error) {
        return FailReceiving(exchange, error.what());
    }
    // Status 2 marks the last frame. Code keeps its initial Success, as only Fail changes it.
    if (data->value("status", 0) == 2) exchange.done = true;
}

// Runs inside lws_service on the thread of Synthesize, and gets at its Exchange through the
// connection's opaque pointer. Returning -1 tells libwebsockets to drop the connection.
int Callback(lws* wsi, lws_callback_reasons reason, void*, void* in, size_t length) {
    auto* exchange = static_cast<Exchange*>(lws_get_opaque_user_data(wsi));
    // Events of the context itself, such as protocol set-up, carry no exchange.
    if (!exchange) return 0;
    switch (reason) {
        case LWS_CALLBACK_CLIENT_APPEND_HANDSHAKE_HEADER: {
            if (exchange->token.empty()) break;
            auto** at = static_cast<unsigned char**>(in);
            const std::string bearer = "Bearer " + exchange->token;
            if (lws_add_http_header_by_token(wsi, WSI_TOKEN_HTTP_AUTHORIZATION,
                                             reinterpret_cast<const unsigned char*>(bearer.data()),
                                             static_cast<int>(bearer.size()), at, *at + length)) {
                return -1;
            }
            break;
        }
        // libwebsockets wants writes made from the writable event, so the request is not sent here
        // but asked for.
        case LWS_CALLBACK_CLIENT_ESTABLISHED: lws_callback_on_writable(wsi); break;
        case LWS_CALLBACK_CLIENT_WRITEABLE: {
            if (exchange->done) {
                lws_close_reason(wsi, LWS_CLOSE_STATUS_NORMAL,
                                 reinterpret_cast<unsigned char*>(const_cast<char*>("NormalClosure")), 13);
                exchange->closing = true;
                return -1;
            }
            if (exchange->sent) break;
            // lws_write puts the frame header in front of the payload, so LWS_PRE bytes must be
            // free before the pointer it gets.
            std::vector<unsigned char> buffer(LWS_PRE + exchange->frame.size());
            std::memcpy(buffer.data() + LWS_PRE, exchange->frame.data(), exchange->frame.size());
            if (lws_write(wsi, buffer.data() + LWS_PRE, exchange->frame.size(), LWS_WRITE_TEXT) < 0) {
                Fail(*exchange, "the request could not be sent");
                return -1;
            }
            exchange->sent = true;
            break;
        }
        case LWS_CALLBACK_CLIENT_RECEIVE:
            if (lws_frame_is_binary(wsi)) break;
            exchange->pending.append(static_cast<const char*>(in), length);
            // A message can come in several pieces, and a JSON text cut in two would not parse, so
            // only the final fragment hands it on. Pending is emptied first, ready for the next
            // message.
            if (lws_is_final_fragment(wsi)) {
                Receive(*exchange, std::exchange(exchange->pending, {}));
                if (exchange->done) lws_callback_on_writable(wsi);
            }
            break;
        case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
            FailConnection(*exchange, in ? std::string(static_cast<const char*>(in), length) : "the connection failed");
            break;
        case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE:
        case LWS_CALLBACK_CLIENT_CLOSED:
            // After a settled exchange the close is expected. When both close events come, the
            // second finds done set and reports nothing.
            if (!exchange->done) {
                FailConnection(*exchange,
                               "服务器主动断开连接，可能是整个会话是否已经超过了60s、读取数据超时等原因引起的。");
            }
            exchange->closing = true;
            break;
        default: break;
    }
    return 0;
}

XFTTSResultModel Synthesize(const SpeechAccount& account, std::string url, std::string frame) {
    Exchange exchange{.frame = std::move(frame), .token = account.APIKey.empty() ? account.Token : std::string{}};
    const auto parts = SplitUrl(account.TTSUrl);
    if (!parts) {
        Fail(exchange, "the speech service's address is no wss address");
        return exchange.result;
    }
    lws_set_log_level(0, nullptr);
    static const lws_protocols kProtocols[] = {{"tts", Callback, 0, 0, 0, nullptr, 0},
                                               {nullptr, nullptr, 0, 0, 0, nullptr, 0}};
    lws_context_creation_info info{};
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = kProtocols;
    info.options = LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
    if (!account.TrustedCertificates.empty()) {
        // The settings name whom to trust, and then only them: the system's authorities stay out.
        info.options |= LWS_SERVER_OPTION_DISABLE_OS_CA_CERTS;
        info.client_ssl_ca_mem = account.TrustedCertificates.data();
        info.client_ssl_ca_mem_len = static_cast<unsigned int>(account.TrustedCertificates.size());
    } else if (!HttpsAuthorities().empty()) {
        // A host's own certificate, which the authority that the web services are trusted by signed.
        info.options |= LWS_SERVER_OPTION_DISABLE_OS_CA_CERTS;
        info.client_ssl_ca_filepath = HttpsAuthorities().c_str();
    }
    lws_context* context = lws_create_context(&info);
    if (!context) {
        Fail(exchange, "no web socket could be made");
        return exchange.result;
    }
    // The search starts at 6, behind the scheme and its two slashes. The request path keeps the
    // signed query, as in "/v2/tts?authorization=...".
    const std::string path = url.substr(url.find(parts->path, 6));
    lws_client_connect_info connect{};
    connect.context = context;
    connect.address = parts->host.c_str();
    connect.port = parts->port;
    connect.path = path.c_str();
    connect.host = parts->host.c_str();
    connect.origin = parts->host.c_str();
    connect.ssl_connection = LCCSCF_USE_SSL;
    connect.protocol = nullptr;
    // Callback writes through this pointer, so the context must be destroyed before the local
    // exchange goes out of scope.
    connect.opaque_user_data = &exchange;
    // If the error event already ran during this call, its more exact message is kept, since Fail
    // does not overwrite.
    if (!lws_client_connect_via_info(&connect)) Fail(exchange, "the speech service cannot be reached");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
    // After the last answer the loop goes on until the close has been started. A failure before
    // the request was sent leaves by the second condition. The deadline covers connecting, sending
    // and answering together, 60 seconds in all.
    while (!exchange.closing && !(exchange.done && !exchange.sent) && std::chrono::steady_clock::now() < deadline) {
        if (lws_service(context, 50) < 0) break;
    }
    // Settled before the context is destroyed: tearing down an open connection can raise the
    // closed event, which would otherwise report a broken connection in place of the timeout.
    if (!exchange.done) Fail(exchange, "the speech service did not answer in time");
    lws_context_destroy(context);
    return exchange.result;
}

/// "hh" as hours of a broken-down time, and so on: the fields of an RFC 1123 date.
std::string Rfc1123(std::time_t when) {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm utc{};
    gmtime_r(&when, &utc);
    // tm_year counts from 1900, so 100 prints as 2000.
    return fmt::format("{}, {:02} {} {:04} {:02}:{:02}:{:02} GMT", kDays[utc.tm_wday], utc.tm_mday, kMonths[utc.tm_mon],
                       utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

}  // namespace

// The reference shows the shared slot, so a later set or reset changes what it refers to; copy the
// account to keep it.
const SpeechAccount& CurrentSpeechAccount() {
    auto& chosen = ChosenAccount();
    if (!chosen) chosen = ReadAccount();
    return *chosen;
}

void SetSpeechAccount(SpeechAccount account) {
    ChosenAccount() = std::move(account);
}

void ResetSpeechAccount() {
    ChosenAccount().reset();
}

XFTTSWebHelper::XFTTSWebHelper(SpeechAccount account) : account_(std::move(account)) {}

std::string XFTTSWebHelper::Rfc1123Now() {
    return Rfc1123(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
}

// Signs host, date and request line in the order that the headers field names. The date must be
// the same text in the signature and in the query, or the two would not match. An address that
// cannot be split signs empty parts here; Synthesize then refuses it before connecting.
std::string XFTTSWebHelper::BuildAuthUrl(const std::string& ttsUrl, const std::string& apiSecret,
                                         const std::string& apiKey, const std::string& date) {
    const auto parts = SplitUrl(ttsUrl);
    const std::string host = parts ? parts->host : std::string{};
    const std::string path = parts ? parts->path : std::string{};
    const std::string origin = "host: " + host + "\ndate: " + date + "\nGET " + path + " HTTP/1.1";
    const std::string signature = HmacSha256Base64(apiSecret, origin);
    const std::string authorization =
        fmt::format(R"(api_key="{}", algorithm="hmac-sha256", headers="host date request-line", signature="{}")",
                    apiKey, signature);
    return ttsUrl + "?authorization=" + ToBase64(AsBytes(authorization)) + "&date=" + QueryEscape(date) +
           "&host=" + host;
}

Future<XFTTSResultModel> XFTTSWebHelper::TextTurnSpeech(const std::string& text, const std::string& voiceName,
                                                        int speed, int pitch) const {
    Future<XFTTSResultModel> result;
    if (text.empty()) {
        result.Resolve({XFTTSResultCode::Error, "Convert data is null.", {}});
        return result;
    }
    const std::string encoded = ToBase64(AsBytes(text));
    // Base64 makes 4 characters of 3 bytes: 2000 Chinese characters at 3 bytes each are 6000 bytes
    // and 8000 characters, which still passes, while 6001 bytes give 8004 and fail.
    if (encoded.size() > kLongestText) {
        result.Resolve({XFTTSResultCode::Error, "Convert string too long. No more than 2000 chinese characters.", {}});
        return result;
    }
    const Json frame{
        {"common", {{"app_id", account_.AppId}, {"uid", ""}}},
        {"business",
         {{"ent", "xtts"},
          {"aue", "raw"},
          {"auf", "audio/L16;rate=16000"},
          {"vcn", voiceName.empty() ? "xiaoyan" : voiceName},
          {"speed", speed},
          {"volume", 50},
          {"pitch", pitch},
          {"tte", "UTF8"}}},
        {"data", {{"text", encoded}, {"encoding", ""}, {"status", 2}}},
    };
    // Without an API key the signed-in account takes its place: its token keys the signature and
    // its name stands as api_key.
    const bool ownAccount = account_.APIKey.empty();
    std::string url = BuildAuthUrl(account_.TTSUrl, ownAccount ? account_.Token : account_.APISecret,
                                   ownAccount ? account_.Account : account_.APIKey, Rfc1123Now());
    // The detached thread can outlive this object, such as the local helper in TextToAudio, so it
    // captures copies and not this.
    std::thread([account = account_, url = std::move(url), frame = frame.dump(), result]() mutable {
        XFTTSResultModel model = Synthesize(account, std::move(url), std::move(frame));
        // Resolving from the main thread keeps the continuations, and the callbacks they call, off
        // this worker.
        PostToMainThread([result, model = std::move(model)]() mutable { result.Resolve(std::move(model)); });
    }).detach();
    return result;
}

void XFTTSWebHelper::TextToAudio(std::function<void(audio::ClipPtr)> callback, const std::string& text,
                                 const std::string& voiceName, const std::string& speed, const std::string& pitch,
                                 const std::string& savePath, double startTime) {
    const auto speedValue = ParseNumber<int>(speed);
    const auto pitchValue = ParseNumber<int>(pitch);
    if (!speedValue || !pitchValue) {
        LogService::LogError("[XFTTS ERROR --- ] speed and pitch must be integers: {0} {1}", speed, pitch);
        return;
    }
    // A copy, so that the session's user and token do not enter the shared slot and are taken
    // afresh at the next call.
    SpeechAccount account = CurrentSpeechAccount();
    if (account.APIKey.empty() && account.Token.empty()) {
        account.Account = AppConst().UserId;
        account.Token = AppConst().Token;
    }
    XFTTSWebHelper helper(std::move(account));
    helper.TextTurnSpeech(text, voiceName, *speedValue, *pitchValue)
        .Then([callback = std::move(callback), savePath, startTime](XFTTSResultModel& model) {
            LogService::Log("XFTTS RESULT MODEL AFTER");
            if (model.Code != XFTTSResultCode::Success) {
                LogService::Log("[XFTTS ERROR -- ] {0}", model.Message);
                return callback(nullptr);
            }
            if (savePath.empty()) {
                LogService::Log("[XFTTS ERROR --- save path is null]");
                return;
            }
            try {
                std::error_code ignored;
                std::filesystem::remove(savePath, ignored);
                const Bytes wav = PcmToWav{}.ConverterToWav(model.Data, savePath);
                audio::ClipPtr clip = audio::Clip::Decode(wav, "wav");
                // startTime must be a reading of Clock::RealTime. Started at 100, a clip ready at
                // 105 is still handed over, one ready at 105.5 is not.
                const bool late = Clock::RealTime() - startTime > kLongestWait;
                callback(late ? nullptr : std::move(clip));
            } catch (const std::exception& failure) {
                LogService::Log("[XFTTS ERROR --- ]{0}", failure.what());
                callback(nullptr);
            }
        });
}

}  // namespace qv
