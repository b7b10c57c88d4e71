#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace qv {

/// What the clients of a server that strangers reach may hold of it, so that none of them stops the others.
struct ConnectionLimits {
    /// Connections that one address may hold at once; more are refused.
    unsigned perAddress = 8;
    /// Connections of all addresses together. Past it the oldest that have not yet sent a whole request are ended, so
    /// that many slow clients from many addresses cannot keep a new request from being answered.
    unsigned connections = 512;
    /// Time in which a connection must bring its request's whole head, and that its body has on top of its rate.
    std::chrono::milliseconds grace{10'000};
    /// Bytes a second below which a request that still comes in is ended, once its grace is spent.
    size_t bytesPerSecond = 16 << 10;
};

/// Counts the connections of a server by address and ends those that hold it without bringing a request: one past the
/// bounds, or one whose request does not arrive at the rate of `ConnectionLimits`. Ending shuts the socket down, which
/// wakes the thread that reads it; the server then closes it as it does a client that went away. Thread-safe.
class ConnectionGate {
public:
    using Id = uint64_t;

    explicit ConnectionGate(const ConnectionLimits& limits = {});
    ~ConnectionGate();
    ConnectionGate(const ConnectionGate&) = delete;
    ConnectionGate& operator=(const ConnectionGate&) = delete;

    /// Counts a new connection on `socket` and ends the oldest without a whole request past the bound of all.
    /// 0 if its address holds its share already, or the socket has no peer: the caller closes it unanswered.
    Id Admit(int socket);
    /// `bytes` more of the request have come, which put its end off by their share of the rate.
    void Received(Id id, size_t bytes);
    /// The request has come whole: the connection is no longer ended for its pace, nor for the bound of all.
    void Whole(Id id);
    /// A connection kept open after its answer waits for another request, as a new one does, from now.
    void Awaiting(Id id);
    /// The connection is about to be closed; its socket is never touched again. Call it before closing.
    void Forget(Id id);
    /// Ends every connection without a whole request and refuses new ones: for stopping.
    void Close();

    /// Connections counted and not yet ended.
    size_t Open() const;

    const ConnectionLimits& Limits() const { return limits_; }

private:
    using Clock = std::chrono::steady_clock;

    struct Connection {
        Id id;
        int socket;
        std::string address;
        Clock::time_point since;
        size_t received = 0;
        bool whole = false;
        bool ended = false;
    };

    Clock::time_point Deadline(const Connection& connection) const;
    void End(Connection& connection);
    void Reap();

    const ConnectionLimits limits_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool closing_ = false;
    Id next_ = 1;
    size_t ended_ = 0;
    /// Oldest first.
    std::list<Connection> open_;
    std::unordered_map<Id, std::list<Connection>::iterator> byId_;
    std::map<std::string, unsigned, std::less<>> perAddress_;
    std::thread reaper_;
};

}  // namespace qv
