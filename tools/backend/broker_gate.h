#pragma once

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <thread>

#include "engine/io/connection_gate.h"

#include "backend/service_address.h"

namespace qv::backend {

/// The chat broker's door to the network: it listens where players reach the broker, lets each connection in through a
/// `ConnectionGate`, and passes its bytes both ways to the broker on loopback, plain or TLS alike, without reading
/// them. So one address, and all connections that have not signed in, hold a bounded share of the broker, whose own
/// descriptors would otherwise let a stranger with a thousand idle sockets keep every new player out. A connection is
/// proven, and no longer ended for its pace or for the bound of all, once the broker has answered it on
/// `answersToProve` turns: it sent bytes after the client had, that many times. Strangers never get that far: a plain
/// broker answers a client that has not signed in once, its refusal, and a TLS handshake is answered twice (its
/// flight, then the session tickets), where a player signs in and subscribes. A handshake whose client makes the broker
/// ask it again for its key is answered three times, and such a connection is held to its address's share and to the
/// broker's own end of one that never signs in; four would leave a player whose tickets came with its CONNACK unproven
/// until it next speaks. One thread for each connection.
class BrokerGate {
public:
    /// What one address and all connections that have not signed in may hold. One address has room for the players
    /// behind one router, each of whom holds one connection, as the gateway has for two clients' downloads; the bound
    /// of all stays well within the descriptors of the broker and of the backend, which holds two for each.
    static constexpr ConnectionLimits kLimits{.perAddress = 64, .connections = 256};
    /// Answers that prove a connection, without TLS and with it.
    static constexpr int kPlainAnswersToProve = 2;
    static constexpr int kTlsAnswersToProve = 3;

    /// Listens at `address` (port 0 takes a free one) and passes what comes to the broker's `brokerPort` on loopback.
    /// Throws std::runtime_error when it cannot listen there.
    BrokerGate(const ServiceAddress& address, int brokerPort, int answersToProve,
               const ConnectionLimits& limits = kLimits);
    ~BrokerGate();
    BrokerGate(const BrokerGate&) = delete;
    BrokerGate& operator=(const BrokerGate&) = delete;

    int Port() const { return port_; }
    /// Connections let in and not yet ended.
    size_t Open() const { return gate_.Open(); }

private:
    void Accept();
    /// Passes the bytes of one connection both ways until either side ends; then closes both.
    void Pass(int client, int broker, ConnectionGate::Id id);

    const int brokerPort_;
    const int answersToProve_;
    ConnectionGate gate_;
    int listener_ = -1;
    int port_ = 0;

    std::mutex mutex_;
    std::condition_variable ended_;
    bool stopping_ = false;
    /// The client socket of every connection being passed, by its ticket at the gate.
    std::map<ConnectionGate::Id, int> passing_;
    std::thread acceptor_;
};

}  // namespace qv::backend
