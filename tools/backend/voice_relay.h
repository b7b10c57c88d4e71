#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>

#include "backend/service_address.h"

namespace qv::backend {

/// Passes each speaker's voice datagrams on to everyone else in the same channel, over UDP.
/// Only the holders of a token that it issued get in; a datagram from any other address is dropped.
class VoiceRelay {
public:
    /// Listens on a free loopback port. Throws std::runtime_error when it cannot.
    /// Listens on `address`, by default a free loopback port.
    explicit VoiceRelay(const ServiceAddress& address = {});
    ~VoiceRelay();
    VoiceRelay(const VoiceRelay&) = delete;
    VoiceRelay& operator=(const VoiceRelay&) = delete;

    int Port() const { return port_; }

    /// A new one-use token that lets `user` into `channel`, good for `lifetimeSeconds`.
    std::string Issue(const std::string& user, const std::string& channel, int lifetimeSeconds = 600);
    /// Who is in `channel` now.
    size_t Members(const std::string& channel) const;

private:
    struct Ticket {
        std::string user, channel;
        int64_t expires;
    };
    struct Member {
        std::string user, channel;
        sockaddr_in address;
    };

    void Serve();
    void Handle(const uint8_t* data, size_t size, const sockaddr_in& from);
    void Send(const std::vector<uint8_t>& bytes, const sockaddr_in& to) const;

    int socket_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_ = false;
    mutable std::mutex mutex_;
    std::map<std::string, Ticket> tickets_;
    /// Keyed by the sender's address and port.
    std::map<uint64_t, Member> members_;
    std::thread thread_;
};

}  // namespace qv::backend
