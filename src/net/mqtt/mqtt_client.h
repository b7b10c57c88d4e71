#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace qv {

/// One connection to the chat broker. Its network thread reconnects by itself; everything it hears waits in a queue
/// until the owner's thread takes it with `Poll`, so that no handler runs on the network thread.
///
/// Publications are at least once: those made while the connection is down wait and go out once it is back. The
/// subscriptions are made again on every connection, and `Online` is reported once a connection's are all confirmed,
/// so that whatever is published to us after that report reaches us. A subscription added later is confirmed without
/// another report: the connection has not changed.
class MqttClient {
public:
    /// Bytes of the largest payload that a client sends or takes in, by default: more than any chat needs.
    static constexpr size_t kDefaultLargestPayload = size_t{1} << 20;

    struct Settings {
        std::string host;
        int port = 0;
        std::string user;
        std::string clientId;
        std::string password;
        /// Published, retained, by the broker when the connection is lost; the topic is empty for none.
        std::string willTopic, willPayload;
        /// A larger publication is neither sent nor taken in: one that arrives is dropped before it is copied.
        size_t largestPayload = kDefaultLargestPayload;
        /// Over TLS, trusting the authorities of the PEM file `authorities` alone, or the system's when it is empty;
        /// the certificate must name `host`.
        bool tls = false;
        std::filesystem::path authorities;
        /// Over TLS, trusting the certificates of this PEM file as they are, whatever name they give: for a
        /// connection from inside the broker's own host, which reaches it by another name than its players do.
        std::filesystem::path pinnedCertificate;
    };

    /// A publication that arrived.
    struct Message {
        std::string topic;
        std::string payload;
    };
    /// The connection is up and every subscription confirmed.
    struct Online {};
    /// The connection went down or was refused; `reason` says why, for the log.
    struct Offline {
        std::string reason;
    };
    using Event = std::variant<Message, Online, Offline>;

    MqttClient();
    ~MqttClient();
    MqttClient(const MqttClient&) = delete;
    MqttClient& operator=(const MqttClient&) = delete;

    /// Starts connecting; 0 when under way, else the library's error number. The outcome comes through `Poll`.
    uint8_t Connect(const Settings& settings);
    /// Ends the connection and the network thread. Publications still waiting are dropped.
    void Disconnect();

    /// Adds a subscription, which lasts across reconnections until `Unsubscribe`.
    void Subscribe(const std::string& filter);
    void Unsubscribe(const std::string& filter);
    /// Publishes at least once; false when the text cannot be a topic, the payload is too large or the client is not
    /// started.
    bool Publish(const std::string& topic, const std::string& payload, bool retain = false);

    /// What has happened since the last call, in order.
    std::vector<Event> Poll();
    /// The same, but waits up to `timeout` for something to happen first: for a thread that does nothing else.
    std::vector<Event> Wait(std::chrono::milliseconds timeout);

    /// Whether the connection is up and every subscription, even one added since `Online`, confirmed.
    bool IsOnline() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace qv
