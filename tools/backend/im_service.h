#pragma once

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "net/mqtt/mqtt_client.h"

namespace qv::backend {

class Accounts;
class ChatBroker;

/// The IM service: friends, kept with the accounts, and friend applications, kept in memory, answered over the broker
/// (docs/chat.md). It alone reads everyone's presence, and tells each user their friends'. It runs on a thread of its
/// own from construction to destruction.
class ImService {
public:
    ImService(const ChatBroker& broker, Accounts& accounts);
    ~ImService();

    /// For tests: the two become friends, as an agreed application would make them.
    void Befriend(const std::string& user, const std::string& other);
    /// For tests: the friends of `user`, in the order they became friends.
    std::vector<std::string> FriendsOf(const std::string& user) const;
    /// Whether the broker last said that `user` is connected.
    bool IsUserOnline(const std::string& user) const;
    /// Whether the service's subscriptions are confirmed, so that requests reach it.
    bool IsOnline() const { return client_.IsOnline(); }

private:
    struct Application {
        std::string from, reason, date;
    };

    void Serve();
    void NotePresence(const std::string& user, const std::string& payload);
    void Handle(const std::string& from, const std::string& kind, const std::string& payload);
    void Apply(const std::string& from, const std::string& target, const std::string& reason);
    void Answer(const std::string& from, const std::string& target, bool agreed);
    void Unfriend(const std::string& user, const std::string& other);
    void SendFriends(const std::string& user);
    void SendApplications(const std::string& user);
    void Send(const std::string& to, const std::string& kind, const std::string& payload);
    /// Tells `to` whether `user` is online; offline unless they are friends.
    void TellPresence(const std::string& to, const std::string& user);
    bool AreFriends(const std::string& user, const std::string& other) const;

    Accounts& accounts_;
    MqttClient client_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<Application>> applications_;
    std::vector<std::string> online_;
    std::thread thread_;
};

}  // namespace qv::backend
