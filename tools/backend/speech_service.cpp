/*
 * Checks, speaks and streams text on one thread that runs the libwebsockets loop. SignatureHolds
 * judges a handshake before any connection state exists; received fragments then gather until the
 * last one, Answer queues the whole reply, and each writable callback sends one piece and asks for
 * the next. Connection state is touched only by callbacks, so it needs no lock, while the planted
 * values come from other threads under the mutex and the counters are atomic. The constructor
 * starts the thread last, and the destructor joins it before the context goes.
 */
#include "backend/speech_service.h"

#include <arpa/inet.h>
#include <libwebsockets.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <deque>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/helpers/digest.h"
#include "core/helpers/secrets.h"
#include "engine/audio/speech.h"
#include "engine/base/decode_error.h"
#include "engine/base/text.h"
#include "engine/io/files.h"

namespace qv::backend {

using Json = nlohmann::ordered_json;

/// One client's request and the pieces of its answer that wait to be written.
struct SpeechService::Connection {
    // The request text gathered so far; the receive callback checks the size before it appends, so
    // this never passes kLongestRequest.
    std::string pending;
    // Sent from the front, each with its write flags. The order matters: a continuation piece must
    // directly follow the piece that opened its message.
    std::deque<std::pair<std::string, lws_write_protocol>> pieces;
    // Set at the request's final fragment; whatever the client sends afterwards is ignored.
    bool answered = false;
};

// Gives libwebsockets a plain function to call, and as a friend of the service lets that function
// reach its private members.
struct SpeechServiceAccess {
    static int Callback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t length);
    static bool SignatureHolds(const SpeechService& service, lws* wsi);
    static void Answer(SpeechService& service, SpeechService::Connection& connection, std::string_view request);
};

namespace {

// Runs a PEM writer against a memory buffer and returns what it wrote.
std::string Pem(auto write, auto* object) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio, object);
    char* data = nullptr;
    // The pointer is only lent by the BIO, so the text must be copied before the BIO is freed.
    const long size = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<size_t>(size));
    BIO_free(bio);
    return text;
}

/// A key and a certificate for `host` and loopback that signs itself, good for a day.
std::pair<std::string, std::string> SelfSignedCertificate(const std::string& host) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    if (!key || !certificate) throw std::runtime_error("cannot make a certificate");
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Starting a minute in the past lets a client accept the certificate even if its clock is
    // slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(host.c_str()), -1, -1,
                               0);
    // The issuer is the certificate's own subject, which together with signing by its own key
    // makes it self-signed.
    X509_set_issuer_name(certificate, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The extension builder is told that issuer and subject are the same certificate.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    in_addr numeric{};
    const std::string names =
        fmt::format("IP:127.0.0.1,{}:{}", inet_pton(AF_INET, host.c_str(), &numeric) == 1 ? "IP" : "DNS", host);
    for (const auto& [kind, value] :
         {std::pair{NID_subject_alt_name, names.c_str()}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, kind, value);
        // The certificate takes a copy, so the extension is still ours to free.
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }
    // Signing comes after every other change, because the signature covers the validity, names,
    // key and extensions set above.
    X509_sign(certificate, key, EVP_sha256());
    std::string pemKey = Pem(
        [](BIO* bio, EVP_PKEY* k) { PEM_write_bio_PrivateKey(bio, k, nullptr, nullptr, 0, nullptr, nullptr); }, key);
    std::string pemCertificate = Pem([](BIO* bio, X509* c) { PEM_write_bio_X509(bio, c); }, certificate);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return {std::move(pemKey), std::move(pemCertificate)};
}

/// The value of `name="value"` inside the authorization text.
std::string Quoted(std::string_view text, std::string_view name) {
    // Searching for the name with its equals sign and quote finds the start of the value: in
    // `api_key="ann", algorithm="x"` the name api_key gives ann. A missing name or closing quote
    // gives an empty string.
    const std::string start = std::string(name) + "=\"";
    const size_t at = text.find(start);
    if (at == std::string_view::npos) return {};
    const size_t from = at + start.size();
    const size_t end = text.find('"', from);
    return end == std::string_view::npos ? std::string{} : std::string(text.substr(from, end - from));
}

// Without audio the frame has no data member, and so no status either; that is the form of an
// error. With audio, status 1 says that more follows and 2 marks the last frame.
std::string AnswerFrame(int code, std::string_view message, const Bytes* audio, int status) {
    Json frame{{"code", code}, {"message", message}, {"sid", "tts000001"}};
    if (audio) frame["data"] = {{"audio", ToBase64(*audio)}, {"ced", ""}, {"status", status}};
    return frame.dump();
}

/// Each frame goes out in two pieces, as a large one would.
void Queue(SpeechService::Connection& connection, const std::string& frame) {
    const size_t half = frame.size() / 2;
    // The flag leaves the web socket message open, and the continuation below, sent without it,
    // ends the message. A frame of 101 bytes goes out as 50 and 51.
    connection.pieces.emplace_back(frame.substr(0, half),
                                   static_cast<lws_write_protocol>(LWS_WRITE_TEXT | LWS_WRITE_NO_FIN));
    connection.pieces.emplace_back(frame.substr(half), LWS_WRITE_CONTINUATION);
}

}  // namespace

// Lets a handshake in only if the path, the sign-in and the signature all hold. The signature is
// keyed with the token, so the token is first confirmed to belong to the account that the
// authorization names.
bool SpeechServiceAccess::SignatureHolds(const SpeechService& service, lws* wsi) {
    char uri[256] = {};
    // The buffer starts zeroed, so a path that could not be copied compares as empty and is
    // refused.
    lws_hdr_copy(wsi, uri, sizeof(uri), WSI_TOKEN_GET_URI);
    if (std::string_view(uri) != SpeechService::kPath) return false;
    std::map<std::string, std::string> query;
    char fragment[2048];
    // Each fragment is one name=value pair of the query; the loop ends at the first index that
    // yields no text.
    for (int n = 0; lws_hdr_copy_fragment(wsi, fragment, sizeof(fragment), WSI_TOKEN_HTTP_URI_ARGS, n) > 0; ++n) {
        const std::string_view pair = fragment;
        const size_t equals = pair.find('=');
        // Splitting at the first equals sign keeps the padding of a Base64 value: "a=bc==" gives a
        // and "bc==". If a name comes twice, the later value counts.
        if (equals != std::string_view::npos) query[std::string(pair.substr(0, equals))] = pair.substr(equals + 1);
    }
    // The authorization is sent unescaped, so a plus sign of its Base64 arrives as a blank.
    const std::string authorizationText = ReplaceAll(query["authorization"], " ", "+");
    std::string authorization;
    try {
        const Bytes decoded = FromBase64(authorizationText);
        authorization.assign(decoded.begin(), decoded.end());
    } catch (const DecodeError&) {
        // Bad Base64 refuses the client here, as an exception must not travel up through the
        // library's C code.
        return false;
    }
    // Rebuilds the text that the client signed, byte for byte: three lines joined by line feeds,
    // with none at the end. A missing query member counts as empty.
    const std::string origin = "host: " + query["host"] + "\ndate: " + query["date"] + "\nGET " +
                               std::string(SpeechService::kPath) + " HTTP/1.1";
    char header[1024] = {};
    // A header that is absent, empty or too long for the buffer refuses the client.
    if (lws_hdr_copy(wsi, header, sizeof(header), WSI_TOKEN_HTTP_AUTHORIZATION) <= 0) return false;
    constexpr std::string_view kBearer = "Bearer ";
    const std::string_view bearer = header;
    if (!bearer.starts_with(kBearer)) return false;
    const std::string token(bearer.substr(kBearer.size()));
    const std::string account = Quoted(authorization, "api_key");
    if (!service.signedIn_ || !service.signedIn_(account, token)) return false;
    // The HMAC is recomputed from the token and the rebuilt text, then compared with the one sent.
    return Quoted(authorization, "algorithm") == "hmac-sha256" &&
           IsSameSecret(Quoted(authorization, "signature"), HmacSha256Base64(token, origin));
}

// Queues the entire reply at once, either audio frames or an error frame; nothing is sent until
// the writable callback runs.
void SpeechServiceAccess::Answer(SpeechService& service, SpeechService::Connection& connection,
                                 std::string_view request) {
    // With exceptions turned off, malformed JSON gives a discarded value, which the object test
    // below turns into an error frame.
    const Json frame = Json::parse(request, nullptr, false);
    const auto fail = [&](int code, std::string_view message) {
        Queue(connection, AnswerFrame(code, message, nullptr, 2));
    };
    if (!frame.is_object() || !frame.contains("data") || !frame.contains("common")) return fail(10106, "invalid frame");
    if (frame["common"].value("app_id", std::string{}) != SpeechService::kAppId) return fail(10313, "invalid app_id");
    const std::string encoded = frame["data"].value("text", std::string{});
    if (encoded.size() > SpeechService::kLongestText) return fail(10163, "text too long");
    Bytes pcm;
    bool plantedError = false;
    {
        // The lock covers only the copying, so a thread that plants something does not wait for
        // the synthesis. The planted error is used up here, while planted audio stays for later
        // answers.
        const std::lock_guard lock(service.mutex_);
        if (service.plantedAudio_) pcm = *service.plantedAudio_;
        plantedError = std::exchange(service.plantedError_, false);
    }
    // Planted audio skips decoding and synthesis; if it is empty, the text is spoken after all.
    if (pcm.empty()) {
        std::string text;
        try {
            const Bytes decoded = FromBase64(encoded);
            text.assign(decoded.begin(), decoded.end());
        } catch (const DecodeError&) {
            return fail(10109, "text is no Base64");
        }
        const Json& business = frame.value("business", Json::object());
        // One byte of 0x80 or more is enough to choose "cmn". The cast is needed because a signed
        // char would make such bytes negative, and they would pass as ASCII.
        const bool latin = std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        pcm = audio::SynthesizeSpeech(text,
                                      {latin ? "en" : "cmn", business.value("speed", 50), business.value("pitch", 50)});
    }
    // Counts answers made from planted audio too, but not requests that failed above.
    ++service.spoken_;
    // 13000 bytes go out as 6000, 6000 and 1000 with statuses 1, 1 and 2. The test for zero gives
    // empty audio one frame as well, so that the client still sees a last status.
    for (size_t at = 0; at < pcm.size() || at == 0; at += SpeechService::kFrameBytes) {
        const size_t end = std::min(pcm.size(), at + SpeechService::kFrameBytes);
        const Bytes chunk(pcm.begin() + static_cast<ptrdiff_t>(at), pcm.begin() + static_cast<ptrdiff_t>(end));
        if (plantedError) {
            // Status 1 even if this chunk is all the audio, so that the error arrives while the
            // client expects more.
            Queue(connection, AnswerFrame(0, "success", &chunk, 1));
            return fail(10114, "planned failure");
        }
        Queue(connection, AnswerFrame(0, "success", &chunk, end == pcm.size() ? 2 : 1));
        if (end == pcm.size()) break;
    }
}

// Runs on the service's thread for each event. The user memory holds just a pointer, which the
// library zeroes, so it is null until the connection is established. A return value other than 0
// ends the connection.
int SpeechServiceAccess::Callback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t length) {
    auto* service = static_cast<SpeechService*>(lws_context_user(lws_get_context(wsi)));
    auto** connection = static_cast<SpeechService::Connection**>(user);
    switch (reason) {
        case LWS_CALLBACK_FILTER_PROTOCOL_CONNECTION:
            // Refusing at this stage stops the handshake before a Connection is allocated.
            if (!SignatureHolds(*service, wsi)) {
                ++service->refused_;
                return 1;
            }
            break;
        case LWS_CALLBACK_ESTABLISHED: *connection = new SpeechService::Connection; break;
        case LWS_CALLBACK_RECEIVE:
            if (!*connection || (*connection)->answered) break;
            // Tested before appending: with 12000 bytes held, 100 more would pass the limit of
            // 12096 and close the connection.
            if ((*connection)->pending.size() + length > SpeechService::kLongestRequest) {
                ++service->tooLong_;
                static constexpr char kReason[] = "request too long";
                // Only sets the close code and text, without its terminating zero; returning -1
                // does the closing.
                lws_close_reason(wsi, LWS_CLOSE_STATUS_MESSAGE_TOO_LARGE,
                                 reinterpret_cast<unsigned char*>(const_cast<char*>(kReason)), sizeof kReason - 1);
                return -1;
            }
            (*connection)->pending.append(static_cast<const char*>(in), length);
            if (lws_is_final_fragment(wsi)) {
                (*connection)->answered = true;
                Answer(*service, **connection, (*connection)->pending);
                // The library wants writes made from the writable callback, so this only asks for
                // one.
                lws_callback_on_writable(wsi);
            }
            break;
        case LWS_CALLBACK_SERVER_WRITEABLE: {
            if (!*connection || (*connection)->pieces.empty()) break;
            auto [piece, kind] = std::move((*connection)->pieces.front());
            (*connection)->pieces.pop_front();
            // The library writes the frame header into the LWS_PRE bytes before the payload, so
            // the buffer must leave them free.
            std::vector<unsigned char> buffer(LWS_PRE + piece.size());
            std::memcpy(buffer.data() + LWS_PRE, piece.data(), piece.size());
            if (lws_write(wsi, buffer.data() + LWS_PRE, piece.size(), kind) < 0) return -1;
            // One piece is written per callback; without this request the rest of the queue would
            // stay unsent.
            if (!(*connection)->pieces.empty()) lws_callback_on_writable(wsi);
            break;
        }
        case LWS_CALLBACK_CLOSED:
            // Frees what the established event allocated; deleting null does nothing.
            delete *connection;
            *connection = nullptr;
            break;
        default: break;
    }
    return 0;
}

SpeechService::SpeechService(Settings settings) : signedIn_(std::move(settings.signedIn)) {
    const ServiceAddress& address = settings.address;
    address.ToNative();  // Refuses an interface's name, which the library would take as well.
    if (settings.certificate.empty()) {
        std::tie(privateKey_, certificate_) = SelfSignedCertificate(address.Host());
    } else {
        const std::optional<std::string> certificate = ReadTextFile(settings.certificate);
        const std::optional<std::string> key = ReadTextFile(settings.key);
        if (!certificate || !key) {
            throw std::runtime_error("the speech service cannot read its certificate " + settings.certificate.string());
        }
        // Certificate() stays empty in this case, which tells callers that there is no self-signed
        // certificate to trust.
        servedCertificate_ = *certificate;
        privateKey_ = *key;
    }
    lws_set_log_level(0, nullptr);
    // Static because the context keeps using the table after the constructor returns; the null
    // entry ends it.
    static const lws_protocols kProtocols[] = {
        {"tts", SpeechServiceAccess::Callback, sizeof(Connection*), 0, 0, nullptr, 0},
        {nullptr, nullptr, 0, 0, 0, nullptr, 0}};
    lws_context_creation_info info{};
    info.port = address.port;
    info.iface = address.listen == ServiceAddress::kEveryAddress ? nullptr : address.listen.c_str();
    info.protocols = kProtocols;
    // The service connects to nobody, so it needs none of the system's authorities. Over IPv6 the library would take
    // the numeric address for an interface's name, look for it among the machine's interfaces, and listen on every
    // address instead.
    info.options =
        LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT | LWS_SERVER_OPTION_DISABLE_OS_CA_CERTS | LWS_SERVER_OPTION_DISABLE_IPV6;
    // certificate_ is filled only when the service made its own.
    const std::string& served = certificate_.empty() ? servedCertificate_ : certificate_;
    info.server_ssl_cert_mem = served.data();
    info.server_ssl_cert_mem_len = static_cast<unsigned int>(served.size());
    info.server_ssl_private_key_mem = privateKey_.data();
    info.server_ssl_private_key_mem_len = static_cast<unsigned int>(privateKey_.size());
    // Lets Callback find the service again; the pointer stays good because the class cannot be
    // copied or moved.
    info.user = this;
    context_ = lws_create_context(&info);
    if (!context_) throw std::runtime_error("the speech service cannot listen");
    // Reads back the port actually bound, since the system picks one when the address asks for
    // port 0. "default" is the library's name for the host made with the context.
    const int port = lws_get_vhost_listen_port(lws_get_vhost_by_name(context_, "default"));
    url_ = fmt::format("wss://{}:{}{}", address.Host(), port, kPath);
    // Started after the other members are set, since callbacks may use them at once. The stop flag
    // is read between rounds of lws_service.
    thread_ = std::thread([this] {
        while (!stopping_) lws_service(context_, 100);
    });
}

// The order matters: set the flag, wake the loop so that it sees it, wait for the thread, and only
// then destroy the context that it was using.
SpeechService::~SpeechService() {
    stopping_ = true;
    lws_cancel_service(context_);
    thread_.join();
    lws_context_destroy(context_);
}

std::string SpeechService::ClientSettings() const {
    // No key or secret: each client signs with its own account and token.
    return Json{{"TTSUrl", url_}, {"AppId", kAppId}, {"TrustedCertificates", certificate_}}.dump(2);
}

// Stays in force until other audio replaces it.
void SpeechService::PlantAudio(Bytes pcm) {
    const std::lock_guard lock(mutex_);
    plantedAudio_ = std::move(pcm);
}

// Holds for one answer; a request turned down for its frame, app id or length leaves it for the
// next.
void SpeechService::PlantError() {
    const std::lock_guard lock(mutex_);
    plantedError_ = true;
}

}  // namespace qv::backend
