#include "net/mqtt/mqtt_client.h"

#include <mosquitto.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <condition_variable>
#include <set>
#include <stop_token>
#include <thread>
#include <utility>

#include "engine/base/console.h"

namespace qv {
namespace {

constexpr int kKeepAliveSeconds = 10;
/// Seconds between attempts while the broker cannot be reached: soon enough that a restarted broker is found at once.
constexpr unsigned kFirstRetrySeconds = 1;
constexpr unsigned kLastRetrySeconds = 2;
constexpr int kAtLeastOnce = 1;
/// The longest that the network thread waits on the socket before it looks whether it is to stop.
constexpr int kPollMilliseconds = 100;
/// How long a disconnection may take to leave before the network thread ends all the same.
constexpr auto kFarewell = std::chrono::seconds(1);

/// The failures after which the library's own loop gives up rather than connecting again.
bool IsFatal(int result) {
    switch (result) {
        case MOSQ_ERR_NOMEM:
        case MOSQ_ERR_PROTOCOL:
        case MOSQ_ERR_INVAL:
        case MOSQ_ERR_NOT_FOUND:
        case MOSQ_ERR_TLS:
        case MOSQ_ERR_PAYLOAD_SIZE:
        case MOSQ_ERR_NOT_SUPPORTED:
        case MOSQ_ERR_AUTH:
        case MOSQ_ERR_ACL_DENIED:
        case MOSQ_ERR_UNKNOWN:
        case MOSQ_ERR_EAI:
        case MOSQ_ERR_PROXY: return true;
        default: return false;
    }
}

void StartLibrary() {
    static const int started = mosquitto_lib_init();
    (void)started;
}

/// A TLS context that trusts the certificates of `file` as anchors of their own, with no authority above them and
/// whatever names they carry. Null when the file holds none.
SSL_CTX* PinnedContext(const std::filesystem::path& file) {
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    if (!context) return nullptr;
    X509_STORE* store = SSL_CTX_get_cert_store(context);
    if (X509_STORE_load_file(store, file.c_str()) != 1) {
        SSL_CTX_free(context);
        return nullptr;
    }
    X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN);
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    return context;
}

int SetUpTls(mosquitto* client, const MqttClient::Settings& settings) {
    if (!settings.pinnedCertificate.empty()) {
        SSL_CTX* context = PinnedContext(settings.pinnedCertificate);
        if (!context) return MOSQ_ERR_TLS;
        mosquitto_int_option(client, MOSQ_OPT_SSL_CTX_WITH_DEFAULTS, 0);
        // The client keeps a reference of its own.
        const int result = mosquitto_void_option(client, MOSQ_OPT_SSL_CTX, context);
        SSL_CTX_free(context);
        return result;
    }
    if (!settings.tls) return MOSQ_ERR_SUCCESS;
    if (settings.authorities.empty()) {
        // The library takes no TLS without a file or folder of authorities, even with the system's: it is given the
        // system's folder, and the system's own places are searched too (where `SSL_CERT_FILE` may point elsewhere).
        mosquitto_int_option(client, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        return mosquitto_tls_set(client, nullptr, X509_get_default_cert_dir(), nullptr, nullptr, nullptr);
    }
    return mosquitto_tls_set(client, settings.authorities.c_str(), nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

struct MqttClient::Shared {
    std::mutex mutex;
    mosquitto* client = nullptr;
    bool started = false;
    bool connected = false;
    bool online = false;
    /// Whether this connection's `Online` has been reported: a subscription added later is confirmed without another.
    bool announced = false;
    size_t largestPayload = kDefaultLargestPayload;
    std::vector<std::string> filters;
    /// Subscriptions sent in this connection that the broker has not confirmed yet.
    std::set<int> unconfirmed;
    std::deque<Event> events;
    std::condition_variable arrived;
    /// Runs `client`. The library's own thread connects again with a blocking call, which a broker that does not
    /// answer holds for minutes, and whoever stopped that thread waited as long.
    std::jthread network;

    ~Shared() {
        if (network.joinable()) {
            network.request_stop();
            network.join();
        }
        if (client) mosquitto_destroy(client);
    }

    /// The network thread. Every connection it makes is asynchronous and every wait ends within a poll once it is
    /// asked to stop, so that stopping waits for nothing but the disconnection's leaving, and that briefly.
    void Serve(const std::stop_token& stop, mosquitto* connection) {
        std::mutex sleeping;
        std::condition_variable_any woken;
        bool retried = false;
        while (!stop.stop_requested()) {
            const int result = mosquitto_loop(connection, kPollMilliseconds, 1);
            if (result == MOSQ_ERR_SUCCESS) {
                const std::lock_guard lock(mutex);
                if (connected) retried = false;
                continue;
            }
            if (IsFatal(result)) return;
            const auto delay =
                std::chrono::seconds(std::exchange(retried, true) ? kLastRetrySeconds : kFirstRetrySeconds);
            {
                std::unique_lock lock(sleeping);
                woken.wait_for(lock, stop, delay, [] { return false; });
            }
            if (stop.stop_requested()) break;
            mosquitto_reconnect_async(connection);
        }
        // Here rather than on the owner's thread, where it could meet a reconnection half made.
        mosquitto_disconnect(connection);
        const auto until = std::chrono::steady_clock::now() + kFarewell;
        while (std::chrono::steady_clock::now() < until &&
               mosquitto_loop(connection, kPollMilliseconds, 1) == MOSQ_ERR_SUCCESS) {
        }
    }

    /// Under the lock.
    void Send(const std::string& filter) {
        int id = 0;
        if (mosquitto_subscribe(client, &id, filter.c_str(), kAtLeastOnce) == MOSQ_ERR_SUCCESS) {
            unconfirmed.insert(id);
            online = false;
        }
    }

    /// Under the lock.
    void ReportIfConfirmed() {
        if (connected && !online && unconfirmed.empty()) {
            online = true;
            if (!std::exchange(announced, true)) Push(Online{});
        }
    }

    /// Under the lock.
    void Push(Event event) {
        events.push_back(std::move(event));
        arrived.notify_all();
    }

    static Shared& Of(void* data) { return *static_cast<Shared*>(data); }

    static void OnConnect(mosquitto*, void* data, int code) {
        Shared& self = Of(data);
        const std::lock_guard lock(self.mutex);
        if (code != 0) {
            self.Push(Offline{mosquitto_connack_string(code)});
            return;
        }
        self.connected = true;
        self.announced = false;
        self.unconfirmed.clear();
        for (const std::string& filter : self.filters) self.Send(filter);
        self.ReportIfConfirmed();
    }

    static void OnDisconnect(mosquitto*, void* data, int code) {
        Shared& self = Of(data);
        const std::lock_guard lock(self.mutex);
        const bool wasUp = self.connected;
        self.connected = self.online = false;
        if (wasUp && code != 0) self.Push(Offline{mosquitto_strerror(code)});
    }

    static void OnSubscribe(mosquitto*, void* data, int id, int, const int*) {
        Shared& self = Of(data);
        const std::lock_guard lock(self.mutex);
        self.unconfirmed.erase(id);
        self.ReportIfConfirmed();
    }

    static void OnMessage(mosquitto*, void* data, const mosquitto_message* message) {
        Shared& self = Of(data);
        const std::lock_guard lock(self.mutex);
        // A payload that nobody should send would take the memory of every client that copied it.
        if (message->payloadlen < 0 || size_t(message->payloadlen) > self.largestPayload) {
            console::Warning("Chat: dropped a message of {} bytes on {}", message->payloadlen, message->topic);
            return;
        }
        self.Push(Message{message->topic,
                          std::string(static_cast<const char*>(message->payload), size_t(message->payloadlen))});
    }
};

MqttClient::MqttClient() : shared_(std::make_shared<Shared>()) {
    StartLibrary();
}

MqttClient::~MqttClient() {
    Disconnect();
}

uint8_t MqttClient::Connect(const Settings& settings) {
    Disconnect();
    Shared& shared = *shared_;
    mosquitto* client = mosquitto_new(settings.clientId.empty() ? nullptr : settings.clientId.c_str(), true, &shared);
    if (!client) return MOSQ_ERR_NOMEM;
    mosquitto_connect_callback_set(client, &Shared::OnConnect);
    mosquitto_disconnect_callback_set(client, &Shared::OnDisconnect);
    mosquitto_subscribe_callback_set(client, &Shared::OnSubscribe);
    mosquitto_message_callback_set(client, &Shared::OnMessage);
    // The network thread is ours, and the owner's thread calls the client too.
    mosquitto_threaded_set(client, true);
    int result = SetUpTls(client, settings);
    if (result == MOSQ_ERR_SUCCESS) {
        result = mosquitto_username_pw_set(client, settings.user.c_str(), settings.password.c_str());
    }
    if (result == MOSQ_ERR_SUCCESS && !settings.willTopic.empty()) {
        result = mosquitto_will_set(client, settings.willTopic.c_str(), int(settings.willPayload.size()),
                                    settings.willPayload.data(), kAtLeastOnce, true);
    }
    {
        // Before the network thread starts: its first callback subscribes through this client, and a null one would
        // lose the subscriptions while the connection still counted as up.
        const std::lock_guard lock(shared.mutex);
        if (shared.client) mosquitto_destroy(shared.client);
        shared.client = client;
        shared.largestPayload = settings.largestPayload;
    }
    if (result == MOSQ_ERR_SUCCESS) {
        result = mosquitto_connect_async(client, settings.host.c_str(), settings.port, kKeepAliveSeconds);
        // A broker that is down now may be up later: the network thread keeps trying.
        if (result == MOSQ_ERR_ERRNO) result = MOSQ_ERR_SUCCESS;
    }
    if (result == MOSQ_ERR_SUCCESS) {
        shared.network = std::jthread([&shared, client](const std::stop_token& stop) { shared.Serve(stop, client); });
    }
    const std::lock_guard lock(shared.mutex);
    shared.started = result == MOSQ_ERR_SUCCESS;
    return static_cast<uint8_t>(result);
}

void MqttClient::Disconnect() {
    Shared& shared = *shared_;
    {
        const std::lock_guard lock(shared.mutex);
        if (!shared.started) return;
        shared.started = shared.connected = shared.online = false;
    }
    // The network thread says goodbye. Outside the lock: it may be waiting for it in a callback.
    shared.network.request_stop();
    shared.network.join();
    const std::lock_guard lock(shared.mutex);
    shared.unconfirmed.clear();
}

void MqttClient::Subscribe(const std::string& filter) {
    Shared& shared = *shared_;
    const std::lock_guard lock(shared.mutex);
    if (std::find(shared.filters.begin(), shared.filters.end(), filter) != shared.filters.end()) return;
    shared.filters.push_back(filter);
    if (shared.connected) shared.Send(filter);
}

void MqttClient::Unsubscribe(const std::string& filter) {
    Shared& shared = *shared_;
    const std::lock_guard lock(shared.mutex);
    const auto found = std::find(shared.filters.begin(), shared.filters.end(), filter);
    if (found == shared.filters.end()) return;
    shared.filters.erase(found);
    if (shared.connected) mosquitto_unsubscribe(shared.client, nullptr, filter.c_str());
}

bool MqttClient::Publish(const std::string& topic, const std::string& payload, bool retain) {
    if (mosquitto_pub_topic_check(topic.c_str()) != MOSQ_ERR_SUCCESS) return false;
    Shared& shared = *shared_;
    const std::lock_guard lock(shared.mutex);
    if (!shared.started || payload.size() > shared.largestPayload) return false;
    // Queued by the library while the connection is down, and sent once it is back.
    const int result = mosquitto_publish(shared.client, nullptr, topic.c_str(), int(payload.size()), payload.data(),
                                         kAtLeastOnce, retain);
    return result == MOSQ_ERR_SUCCESS || result == MOSQ_ERR_NO_CONN;
}

std::vector<MqttClient::Event> MqttClient::Poll() {
    return Wait(std::chrono::milliseconds(0));
}

std::vector<MqttClient::Event> MqttClient::Wait(std::chrono::milliseconds timeout) {
    Shared& shared = *shared_;
    std::unique_lock lock(shared.mutex);
    shared.arrived.wait_for(lock, timeout, [&] { return !shared.events.empty(); });
    std::vector<Event> events(std::make_move_iterator(shared.events.begin()),
                              std::make_move_iterator(shared.events.end()));
    shared.events.clear();
    return events;
}

bool MqttClient::IsOnline() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->online;
}

}  // namespace qv
