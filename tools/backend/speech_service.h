#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/base/bytes.h"

struct lws_context;

#include "backend/service_address.h"

namespace qv::backend {

/// The speech service: a TLS web socket that lets in only signed-in accounts, speaks the text of each connection's one
/// request with the speech synthesiser, and streams the PCM back in several frames, each in several pieces. A client
/// names its account as the signature's key, keys the signature with its sign-in's token, and shows that token in the
/// handshake's Authorization header, which only TLS carries.
class SpeechService {
public:
    static constexpr std::string_view kAppId = "5f3a9c1e";
    static constexpr std::string_view kPath = "/v2/tts";
    /// PCM bytes per answer frame.
    static constexpr size_t kFrameBytes = 6000;
    /// The longest text that a request may carry, in Base64 characters: 6000 bytes of UTF-8.
    static constexpr size_t kLongestText = 8000;
    /// The longest request: the longest text, and room for the frame's other members. A longer one is refused while it
    /// arrives, before more of it is kept.
    static constexpr size_t kLongestRequest = kLongestText + 4096;

    /// Whether `token` is one that a sign-in of `account` gave.
    using SignInCheck = std::function<bool(const std::string& account, const std::string& token)>;

    struct Settings {
        /// By default a free loopback port.
        ServiceAddress address;
        /// Asked once per connection, on the service's thread; without one, nobody is let in.
        SignInCheck signedIn;
        /// The PEM files of the host's certificate and key; without them, a certificate of its own that signs itself,
        /// for its advertised host and loopback.
        std::filesystem::path certificate, key;
    };

    /// Throws std::runtime_error when it cannot listen or read the certificate.
    explicit SpeechService(Settings settings);
    ~SpeechService();
    SpeechService(const SpeechService&) = delete;
    SpeechService& operator=(const SpeechService&) = delete;

    /// "wss://<advertised host>:<port>/v2/tts".
    const std::string& Url() const { return url_; }
    /// The PEM of its self-signed certificate, for the clients to trust; empty under the host's certificate, which the
    /// clients trust through the authority that they are given.
    const std::string& Certificate() const { return certificate_; }
    /// How a client sets up its account to reach this service.
    std::string ClientSettings() const;

    /// For tests: the next answers carry these bytes in place of speech.
    void PlantAudio(Bytes pcm);
    /// For tests: the next answer sends one frame of audio, then an error frame.
    void PlantError();
    /// Connections whose sign-in or signature failed, requests refused as too long, and texts spoken, so far.
    int Refused() const { return refused_; }
    int TooLong() const { return tooLong_; }
    int Spoken() const { return spoken_; }

    struct Connection;

private:
    friend struct SpeechServiceAccess;

    SignInCheck signedIn_;
    std::string url_, certificate_, privateKey_;
    /// The host's certificate chain, under which it serves when it has one.
    std::string servedCertificate_;
    lws_context* context_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stopping_{false};

    mutable std::mutex mutex_;
    std::optional<Bytes> plantedAudio_;
    bool plantedError_ = false;
    std::atomic<int> refused_{0}, tooLong_{0}, spoken_{0};
};

}  // namespace qv::backend
