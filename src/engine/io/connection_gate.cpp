/*
 * Tracks a server's open connections and shuts down those that are too many or too slow. A
 * connection enters through Admit, is kept up to date by Received, Whole and Awaiting under the id
 * it got, and leaves through Forget. A thread of its own sleeps until the earliest deadline and
 * ends what is overdue. One mutex guards all the changing state. Ended connections stay listed
 * until the server forgets them, which is why `ended_` is subtracted wherever live ones are
 * counted.
 */
#include "engine/io/connection_gate.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

namespace qv {
namespace {

/// The numeric address of the socket's peer; empty if it has none.
std::string PeerAddress(int socket) {
    sockaddr_storage peer{};
    socklen_t length = sizeof(peer);
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return {};
    const void* where = nullptr;
    if (peer.ss_family == AF_INET) where = &reinterpret_cast<const sockaddr_in&>(peer).sin_addr;
    if (peer.ss_family == AF_INET6) where = &reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr;
    char text[INET6_ADDRSTRLEN] = {};
    // A peer of any other family, such as a local socket, leaves `where` null and gives an empty
    // address, which Admit refuses.
    return where && inet_ntop(peer.ss_family, where, text, sizeof(text)) ? text : std::string();
}

}  // namespace

// Limits of 0 are raised to 1: the rate is a divisor in Deadline, and a share of 0 would refuse
// everyone. The thread is the last member, so the mutex, the lists and the flag it uses exist
// before it starts.
ConnectionGate::ConnectionGate(const ConnectionLimits& limits)
    : limits_{.perAddress = std::max(limits.perAddress, 1u),
              .connections = std::max(limits.connections, 1u),
              .grace = limits.grace,
              .bytesPerSecond = std::max<size_t>(limits.bytesPerSecond, 1)},
      reaper_([this] { Reap(); }) {}

ConnectionGate::~ConnectionGate() {
    {
        // Set under the lock, as the reaper could otherwise test the flag, miss the notification
        // and then sleep on, leaving the join waiting.
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    reaper_.join();
}

ConnectionGate::Id ConnectionGate::Admit(int socket) {
    std::string address = PeerAddress(socket);
    if (address.empty()) return 0;
    const std::lock_guard lock(mutex_);
    if (closing_) return 0;
    // This may create the entry, at 0. As the limit is at least 1, a new address always passes the
    // check, so a refusal leaves no empty entry behind.
    unsigned& held = perAddress_[address];
    if (held >= limits_.perAddress) return 0;
    ++held;
    const Id id = next_++;
    open_.push_back({id, socket, std::move(address), Clock::now()});
    byId_.emplace(id, std::prev(open_.end()));
    // Goes from the oldest on and stops once the bound is met. With a bound of 1, admitting B ends
    // an unfinished A. Whole connections and the new one are spared, so the count can stay above
    // the bound when all the others are whole.
    for (Connection& each : open_) {
        if (open_.size() - ended_ <= limits_.connections) break;
        if (!each.whole && !each.ended && each.id != id) End(each);
    }
    // The reaper may be sleeping without a time limit and has to learn of the new deadline.
    changed_.notify_all();
    return id;
}

void ConnectionGate::Received(Id id, size_t bytes) {
    const std::lock_guard lock(mutex_);
    // Only ever later, so the reaper need not wake for it.
    if (const auto found = byId_.find(id); found != byId_.end()) found->second->received += bytes;
}

void ConnectionGate::Whole(Id id) {
    const std::lock_guard lock(mutex_);
    if (const auto found = byId_.find(id); found != byId_.end()) found->second->whole = true;
}

void ConnectionGate::Awaiting(Id id) {
    {
        const std::lock_guard lock(mutex_);
        const auto found = byId_.find(id);
        if (found == byId_.end()) return;
        Connection& connection = *found->second;
        connection.whole = false;
        connection.received = 0;
        connection.since = Clock::now();
    }
    // While the request was whole it had no deadline, so the reaper may not be waiting for this
    // connection at all.
    changed_.notify_all();
}

void ConnectionGate::Forget(Id id) {
    const std::lock_guard lock(mutex_);
    const auto found = byId_.find(id);
    if (found == byId_.end()) return;
    const auto connection = found->second;
    // The share of the address is given back only here, so an ended connection counts against it
    // until it is forgotten.
    if (connection->ended) --ended_;
    if (const auto held = perAddress_.find(connection->address); held != perAddress_.end() && --held->second == 0) {
        perAddress_.erase(held);
    }
    open_.erase(connection);
    byId_.erase(found);
}

void ConnectionGate::Close() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
        for (Connection& each : open_) {
            // Connections with a whole request are left alone, so that they can still be answered.
            if (!each.whole && !each.ended) End(each);
        }
    }
    changed_.notify_all();
}

size_t ConnectionGate::Open() const {
    const std::lock_guard lock(mutex_);
    return open_.size() - ended_;
}

ConnectionGate::Clock::time_point ConnectionGate::Deadline(const Connection& connection) const {
    // At the default limits, 32768 bytes received buy 2 seconds on top of the grace of 10, so the
    // end comes 12 seconds after `since`.
    const auto paid = std::chrono::duration<double>(static_cast<double>(connection.received) /
                                                    static_cast<double>(limits_.bytesPerSecond));
    return connection.since + limits_.grace + std::chrono::duration_cast<Clock::duration>(paid);
}

void ConnectionGate::End(Connection& connection) {
    // Under the lock, and only before `Forget`, so that the socket is still the connection's own.
    connection.ended = true;
    ++ended_;
    // This leaves the descriptor open; closing it stays with the server, after Forget.
    shutdown(connection.socket, SHUT_RDWR);
}

void ConnectionGate::Reap() {
    std::unique_lock lock(mutex_);
    // Once closing, whatever still comes in has been ended, and no more is let in.
    while (!closing_) {
        const Clock::time_point now = Clock::now();
        // The maximum stands for no deadline, in which case the wait below has no time limit.
        Clock::time_point next = Clock::time_point::max();
        for (Connection& each : open_) {
            if (each.whole || each.ended) continue;
            const Clock::time_point deadline = Deadline(each);
            if (deadline <= now) {
                End(each);
            } else {
                next = std::min(next, deadline);
            }
        }
        if (next == Clock::time_point::max()) {
            changed_.wait(lock);
        } else {
            // Waiting releases the mutex. Each wake-up goes through all connections afresh, so one
            // that is spurious, or early because more bytes came in, does no harm.
            changed_.wait_until(lock, next);
        }
    }
}

}  // namespace qv
