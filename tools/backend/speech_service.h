#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/base/bytes.h"

struct lws_context;

#include "backend/service_address.h"

namespace qv::backend {

/// The speech service: a TLS web socket on loopback that checks each connection's signed address, speaks the text of
/// its one request with the speech synthesiser, and streams the PCM back in several frames, each in several pieces.
class SpeechService {
public:
    static constexpr std::string_view kApiKey = "0123456789abcdef0123456789abcdef";
    static constexpr std::string_view kApiSecret = "fedcba9876543210fedcba9876543210";
    static constexpr std::string_view kAppId = "5f3a9c1e";
    static constexpr std::string_view kPath = "/v2/tts";
    /// PCM bytes per answer frame.
    static constexpr size_t kFrameBytes = 6000;

    /// Listens on `address`, by default a free loopback port, under a certificate for its advertised host.
    explicit SpeechService(const ServiceAddress& address = {});
    ~SpeechService();
    SpeechService(const SpeechService&) = delete;
    SpeechService& operator=(const SpeechService&) = delete;

    /// "wss://<advertised host>:<port>/v2/tts".
    const std::string& Url() const { return url_; }
    /// The PEM of its self-signed certificate, for the clients to trust.
    const std::string& Certificate() const { return certificate_; }
    /// How a client sets up its account to reach this service.
    std::string ClientSettings() const;

    /// For tests: the next answers carry these bytes in place of speech.
    void PlantAudio(Bytes pcm);
    /// For tests: the next answer sends one frame of audio, then an error frame.
    void PlantError();
    /// Requests whose signature failed, and texts spoken, so far.
    int Refused() const { return refused_; }
    int Spoken() const { return spoken_; }

    struct Connection;

private:
    friend struct SpeechServiceAccess;

    std::string url_, certificate_, privateKey_;
    lws_context* context_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stopping_{false};

    mutable std::mutex mutex_;
    std::optional<Bytes> plantedAudio_;
    bool plantedError_ = false;
    std::atomic<int> refused_{0}, spoken_{0};
};

}  // namespace qv::backend
