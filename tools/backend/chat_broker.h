#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <nlohmann/json_fwd.hpp>

#include "net/mqtt/mqtt_client.h"

#include "backend/broker_gate.h"
#include "backend/service_address.h"

namespace qv::backend {

/// A mosquitto broker, reached on loopback unless told otherwise, run as a child process that dies with the backend,
/// that lets in only the users it has been told of, each with a password of its own. Its dynamic-security plugin holds
/// every user's rights, which an admin connection of ours changes as players take and give up seats: each reads its own
/// inbox and the chat of the rooms it is seated in, and writes only under its own name (docs/chat.md has the whole
/// list). A broker that dies is started again on the same port with the same users. The broker itself listens on
/// loopback alone, at a port of its own, and players reach it through a `BrokerGate` at the service's address, which
/// bounds what one address and all connections that have not signed in hold; the backend's own connections reach it
/// directly.
class ChatBroker {
public:
    /// Bytes of the largest payload that the broker passes on, by default: as much as a client takes.
    static constexpr size_t kDefaultLargestMessage = MqttClient::kDefaultLargestPayload;

    /// What one client may have waiting for it, in flight and again queued, in bytes of the largest payload: beyond
    /// it, what comes for a client that does not read is dropped. Several of the largest, so that a friends' list fits
    /// beside the chat.
    static constexpr size_t kQueuedMessagesOfTheLargest = 8;
    /// Messages that a client may have in flight, unacknowledged, within those bytes: enough for a busy room.
    static constexpr int kInFlightMessages = 1000;
    /// Messages that may wait beyond those in flight. The broker holds a client that subscribed to take messages at
    /// most once (QoS 0) and does not read to this number alone, not to the bytes, so it is kept small.
    static constexpr int kQueuedMessages = 32;
    /// A session that a client asked the broker to keep goes, with what waits in it, once it has been away this long:
    /// the shortest time that the broker's setting can say, which counts in whole hours.
    static constexpr int kKeptSessionHours = 1;
    /// The IM service's client id, to which the broker holds it as it holds every user to its own.
    static constexpr std::string_view kServiceClientId = "quovale-im-service";

    /// Starts the broker at `address`, by default a free loopback port. It drops a message whose payload is larger
    /// than `largestMessage`, and ends the connection of a sender of one more than twice as large before reading it.
    /// With the PEM files of a certificate and its key it speaks TLS alone, under that certificate. `limits` bound
    /// what players hold of it (`BrokerGate`). Throws std::runtime_error when it cannot be started.
    explicit ChatBroker(const ServiceAddress& address = {}, size_t largestMessage = kDefaultLargestMessage,
                        const std::filesystem::path& certificate = {}, const std::filesystem::path& key = {},
                        const ConnectionLimits& limits = BrokerGate::kLimits);
    ~ChatBroker();
    ChatBroker(const ChatBroker&) = delete;
    ChatBroker& operator=(const ChatBroker&) = delete;

    int Port() const { return port_; }
    /// "<advertised host>:<port>", as a client's settings name it.
    std::string Address() const;
    /// Where this process reaches the broker.
    std::string LocalHost() const { return address_.Local(); }
    /// How a client of this process connects to the broker, as `user`, past the gate: over TLS trusting the broker's
    /// own certificate, whatever name it carries, when it has one.
    MqttClient::Settings LocalSettings(const std::string& user, const std::string& clientId,
                                       const std::string& password) const;

    /// Lets `user` in with a new password, which it returns, and as `clientId` alone, in place of any earlier ones; a
    /// connection made with the earlier ones ends. Since no user may take another's client id, nobody can end another's
    /// connection by connecting under its id, and a user holds one connection at a time: a second under the same id
    /// replaces the first. Returns once the broker has taken it. Throws std::invalid_argument for a name or id that is
    /// not a chat id, and std::runtime_error when the broker does not answer (it is down, or too slow).
    std::string AddUser(const std::string& user, const std::string& clientId);

    /// `user` reads and speaks in the chat of `room` from now on, or no longer. They take effect a moment later,
    /// without waiting here: see `IsSettled`.
    void Seat(const std::string& room, const std::string& user);
    void Unseat(const std::string& room, const std::string& user);
    /// Whether the broker has taken every change asked of it so far.
    bool IsSettled() const;

    /// The IM service's password; its user name is ChatTopics::kService.
    const std::string& ServicePassword() const { return servicePassword_; }

    /// For tests: the port at which the broker itself listens on loopback, and the connections that the gate holds.
    int BrokerPort() const { return brokerAddress_.port; }
    size_t GatedConnections() const { return gate_ ? gate_->Open() : 0; }
    /// For tests: the broker's process, -1 while there is none.
    pid_t ProcessId() const;
    /// For tests: the broker dies as in a crash, and stays down until `Restart`, which brings it back on the same
    /// port with the same users and rights.
    void Kill();
    void Restart();

private:
    /// Starts the broker whenever there is none and it is not held down, until the end. Its own thread forks every
    /// broker, so that each dies with it.
    void Supervise();
    /// Starts one broker and waits until it takes connections; false if it ended first. Without the lock.
    bool Launch();
    /// Reads the broker's answers to the admin connection's commands.
    void Listen();
    /// Sends `commands` over the admin connection; returns the number that its answer will carry. Under the lock.
    uint64_t Send(const std::string& commands);
    /// Adds or removes the grants in `user`'s role, if the broker knows the user yet. Under the lock.
    void Change(const std::string& user, const nlohmann::json& grants, bool allowed);
    void Release();

    std::filesystem::path folder_;
    /// Where players reach it, with the port that the gate has taken, and where the broker itself listens.
    ServiceAddress address_, brokerAddress_;
    int port_ = 0;
    size_t largestMessage_ = 0;
    /// Empty for plain TCP.
    std::filesystem::path certificate_;
    std::string servicePassword_, adminPassword_;
    /// The admin connection, through which the broker's users and rights change.
    MqttClient admin_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    /// Holds the port while no broker does, from its choice until the broker answers, and from a death to the restart.
    int reservation_ = -1;
    pid_t process_ = -1;
    bool stopping_ = false;
    bool heldDown_ = false;
    /// Whether a first start has been tried, and how it went.
    bool tried_ = false, started_ = false;
    /// The users that the broker knows, and the rooms of everyone seated, known to the broker or not yet.
    std::set<std::string> users_;
    std::map<std::string, std::set<std::string>> rooms_;
    uint64_t lastCommand_ = 0;
    /// Commands sent that the broker has not answered.
    std::set<uint64_t> unanswered_;
    std::thread supervisor_, listener_;
    /// Stopped first, so that no player is passed to a broker that is going.
    std::unique_ptr<BrokerGate> gate_;
};

}  // namespace qv::backend
