#pragma once

#include <sys/types.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "backend/service_address.h"

namespace qv::backend {

/// A mosquitto broker, on loopback unless told otherwise, run as a child process, that lets in only the users it has
/// been told of, each with a password of its own, and lets each send only under its own name (docs/chat.md has the
/// access list).
class ChatBroker {
public:
    /// Starts the broker at `address`, by default a free loopback port. Throws std::runtime_error when it cannot be
    /// started.
    explicit ChatBroker(const ServiceAddress& address = {});
    ~ChatBroker();
    ChatBroker(const ChatBroker&) = delete;
    ChatBroker& operator=(const ChatBroker&) = delete;

    int Port() const { return port_; }
    /// "<advertised host>:<port>", as a client's settings name it.
    std::string Address() const;
    /// Where this process reaches the broker.
    std::string LocalHost() const { return address_.Local(); }

    /// Lets `user` in with a new password, which it returns, in place of any earlier one. Returns once the broker
    /// takes it. Throws std::invalid_argument for a name that is not a chat id.
    std::string AddUser(const std::string& user);

    /// The IM service's password; its user name is ChatTopics::kService.
    const std::string& ServicePassword() const { return servicePassword_; }

    /// For tests: the broker dies as in a crash, and later comes back on the same port with the same users.
    void Kill();
    void Restart();

private:
    void Launch();
    void Release();
    void WriteUsers() const;
    void Reload();
    /// Whether the broker lets `user` in with `password` now.
    bool Accepts(const std::string& user, const std::string& password) const;

    std::filesystem::path folder_;
    /// Where it listens, with the port that it has taken.
    ServiceAddress address_;
    int port_ = 0;
    /// Holds the port while no broker does, from its choice until the broker answers, and from a kill to the restart.
    int reservation_ = -1;
    pid_t process_ = -1;
    std::string servicePassword_;
    mutable std::mutex mutex_;
    /// User and password hash, in the order added.
    std::map<std::string, std::string> hashes_;
};

}  // namespace qv::backend
