#include "backend/broker_gate.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

namespace qv::backend {
namespace {

using namespace std::chrono_literals;

/// Bytes read from one side before they are passed on to the other.
constexpr size_t kChunk = 16 << 10;
/// How long bytes may wait for a side that takes none of them, or the broker may take to answer a connection, before
/// the connection ends.
constexpr int kStallMilliseconds = 30'000;
constexpr int kBrokerConnectMilliseconds = 5'000;
/// Before accepting again when this process has no descriptor to spare.
constexpr auto kOutOfDescriptorsPause = 50ms;

void Prepare(int socket) {
    const int on = 1;
    // Each piece is passed on as it came, so a chat line waits for nothing.
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    fcntl(socket, F_SETFL, fcntl(socket, F_GETFL) | O_NONBLOCK);
}

/// A connection to the broker on loopback, or -1 if it is down or does not take it in time.
int ConnectToBroker(int port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return -1;
    Prepare(socket);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(uint16_t(port)), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
        close(socket);
        return -1;
    }
    pollfd ready{.fd = socket, .events = POLLOUT};
    int error = 0;
    socklen_t length = sizeof error;
    if (poll(&ready, 1, kBrokerConnectMilliseconds) != 1 ||
        getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        close(socket);
        return -1;
    }
    return socket;
}

/// Bytes on their way from one side to the other.
struct Way {
    int from, to;
    std::vector<char> bytes = std::vector<char>(kChunk);
    size_t have = 0, sent = 0;

    bool Pending() const { return sent < have; }

    /// Sends what it can of what waits; false if the receiving side has gone.
    bool Flush() {
        while (Pending()) {
            const ssize_t count = send(to, bytes.data() + sent, have - sent, MSG_NOSIGNAL);
            if (count < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
            sent += size_t(count);
        }
        have = sent = 0;
        return true;
    }

    /// Reads what has come; the bytes read, 0 if none had, and -1 once the sending side has ended.
    ssize_t Fill() {
        const ssize_t count = recv(from, bytes.data(), bytes.size(), 0);
        if (count == 0) return -1;
        if (count < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
        have = size_t(count);
        sent = 0;
        return count;
    }
};

}  // namespace

BrokerGate::BrokerGate(const ServiceAddress& address, int brokerPort, int answersToProve,
                       const ConnectionLimits& limits)
    : brokerPort_(brokerPort), answersToProve_(answersToProve), gate_(limits) {
    sockaddr_in native = address.ToNative();
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    socklen_t length = sizeof native;
    if (listener_ < 0 || setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0 ||
        bind(listener_, reinterpret_cast<sockaddr*>(&native), sizeof native) != 0 ||
        listen(listener_, SOMAXCONN) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&native), &length) != 0) {
        if (listener_ >= 0) close(listener_);
        throw std::runtime_error(fmt::format("cannot listen for chat at {}:{}", address.listen, address.port));
    }
    port_ = ntohs(native.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
}

BrokerGate::~BrokerGate() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Wakes the accepting thread, which then finds it stopping.
    shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    close(listener_);
    gate_.Close();
    std::unique_lock lock(mutex_);
    for (const auto& [id, client] : passing_) shutdown(client, SHUT_RDWR);
    ended_.wait(lock, [this] { return passing_.empty(); });
}

void BrokerGate::Accept() {
    for (;;) {
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            {
                const std::lock_guard lock(mutex_);
                if (stopping_) return;
            }
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                std::this_thread::sleep_for(kOutOfDescriptorsPause);
            }
            continue;
        }
        const ConnectionGate::Id id = gate_.Admit(client);
        if (id == 0) {
            close(client);
            continue;
        }
        {
            const std::lock_guard lock(mutex_);
            passing_.emplace(id, client);
        }
        try {
            std::thread([this, client, id] {
                const int broker = ConnectToBroker(brokerPort_);
                if (broker >= 0) Pass(client, broker, id);
                const std::lock_guard lock(mutex_);
                passing_.erase(id);
                gate_.Forget(id);
                close(client);
                if (broker >= 0) close(broker);
                ended_.notify_all();
            }).detach();
        } catch (const std::system_error&) {
            const std::lock_guard lock(mutex_);
            passing_.erase(id);
            gate_.Forget(id);
            close(client);
        }
    }
}

void BrokerGate::Pass(int client, int broker, ConnectionGate::Id id) {
    Prepare(client);
    Way up{.from = client, .to = broker}, down{.from = broker, .to = client};
    // Whether the client has sent bytes since the broker last did, and how often the broker has answered it.
    bool spoke = false;
    int answers = 0;
    for (;;) {
        // A way with bytes waiting waits for its receiver, and reads no more until they have gone.
        pollfd sides[2] = {{.fd = client, .events = 0}, {.fd = broker, .events = 0}};
        sides[up.Pending() ? 1 : 0].events |= up.Pending() ? POLLOUT : POLLIN;
        sides[down.Pending() ? 0 : 1].events |= down.Pending() ? POLLOUT : POLLIN;
        const int ready = poll(sides, 2, kStallMilliseconds);
        if (ready < 0 && errno != EINTR) return;
        if (ready == 0 && (up.Pending() || down.Pending())) return;
        if (ready <= 0) continue;
        if (up.Pending()) {
            if (!up.Flush()) return;
        } else if (sides[0].revents != 0) {
            const ssize_t count = up.Fill();
            if (count < 0) return;
            if (count > 0 && answers < answersToProve_) {
                gate_.Received(id, size_t(count));
                spoke = true;
            }
            if (!up.Flush()) return;
        }
        if (down.Pending()) {
            if (!down.Flush()) return;
        } else if (sides[1].revents != 0) {
            const ssize_t count = down.Fill();
            if (count < 0) return;
            if (count > 0 && std::exchange(spoke, false) && ++answers == answersToProve_) gate_.Whole(id);
            if (!down.Flush()) return;
        }
    }
}

}  // namespace qv::backend
