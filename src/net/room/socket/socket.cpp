/*
 * Wraps system sockets in owning, non-blocking objects and turns failed calls into exceptions.
 * Calls that should wait do so with poll: a call that would block is tried again after Wait, while
 * the UDP calls give up at once and drop or return nothing. Batched UDP sending starts with runs
 * cut by the system and falls back to single datagrams after the first refusal. TCP connecting
 * polls in short steps so that a stop request is noticed.
 */
#include "net/room/socket/socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <netinet/udp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "net/room/socket/datagram_batch.h"

namespace qv {
namespace {

constexpr int kSocketFlags = SOCK_NONBLOCK | SOCK_CLOEXEC;
// A negative timeout makes poll wait without limit.
constexpr std::chrono::milliseconds kForever{-1};
// A stop request during Connect is noticed after at most about this long.
constexpr std::chrono::milliseconds kCancelCheckPeriod{20};
/// The most messages that the system takes in one call.
constexpr size_t kMessagesPerCall = 1024;

// The default argument reads errno at the place of the call, so no other system call may come
// between the failure and this.
[[noreturn]] void Fail(const char* call, int error = errno) {
    throw std::system_error(error, std::generic_category(), call);
}

// Passes a result of zero or more through, so that a call can be wrapped where its value is used.
// A negative one throws with the current errno.
template <class Result>
Result Check(Result result, const char* call) {
    if (result < 0) {
        Fail(call);
    }
    return result;
}

// An interrupted call counts as one that would block: in both cases nothing was transferred and
// the caller may simply try again.
bool WouldBlock(int error = errno) {
    return error == EAGAIN || error == EINTR;
}

/// What the system answers when it cannot cut a buffer into datagrams on this socket or along this route: it has no
/// checksums to spare, the device's MTU is below the pieces, or it knows nothing of the cutting.
bool RefusesSegments(int error) {
    return error == EINVAL || error == EIO || error == EMSGSIZE || error == EOPNOTSUPP || error == ENOPROTOOPT;
}

/// Whether the system can cut a buffer into datagrams: one that knows how has the socket option.
bool CanSegment(int descriptor) {
    int length = 0;
    socklen_t size = sizeof(length);
    return getsockopt(descriptor, SOL_UDP, UDP_SEGMENT, &length, &size) == 0;
}

sockaddr* Generic(sockaddr_storage& native) {
    return reinterpret_cast<sockaddr*>(&native);
}

}  // namespace

Socket::Socket(int descriptor) : descriptor_(descriptor) {}

// Check throws before the delegated constructor runs, so a failed call never leaves an object
// holding a negative descriptor.
Socket::Socket(AddressFamily family, int type)
    : Socket(Check(socket(family == AddressFamily::IPv6 ? AF_INET6 : AF_INET, type | kSocketFlags, 0), "socket")) {}

// The -1 left behind tells the destructor of `other` that there is nothing to close.
Socket::Socket(Socket&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

// The descriptor held until now moves to `other` and is closed when that is destroyed, not here.
// Assigning an object to itself changes nothing.
Socket& Socket::operator=(Socket&& other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    return *this;
}

Socket::~Socket() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

void Socket::Bind(const EndPoint& local) {
    sockaddr_storage native;
    const socklen_t length = local.ToNative(native);
    Check(bind(descriptor_, Generic(native), length), "bind");
}

// After a bind to port 0 this tells the port that the system picked.
EndPoint Socket::LocalEndPoint() const {
    sockaddr_storage native{};
    socklen_t length = sizeof(native);
    Check(getsockname(descriptor_, Generic(native), &length), "getsockname");
    return EndPoint::FromNative(native);
}

void Socket::SetSendBufferSize(int bytes) {
    SetOption(SOL_SOCKET, SO_SNDBUF, bytes);
}

void Socket::SetReceiveBufferSize(int bytes) {
    SetOption(SOL_SOCKET, SO_RCVBUF, bytes);
}

void Socket::SetOption(int level, int option, int value) {
    Check(setsockopt(descriptor_, level, option, &value, sizeof(value)), "setsockopt");
}

bool Socket::WaitReadable(std::chrono::milliseconds timeout) const {
    return Wait(POLLIN, timeout);
}

// Returns false on a timeout and also on an interrupting signal, so false can come before the time
// is up. Callers that must go on waiting loop. poll reports errors and hang-ups whatever `events`
// asks for, so true only means that the next call will not block.
bool Socket::Wait(short events, std::chrono::milliseconds timeout) const {
    pollfd entry{descriptor_, events, 0};
    const int ready = poll(&entry, 1, static_cast<int>(timeout.count()));
    if (ready < 0 && errno != EINTR) {
        Fail("poll");
    }
    return ready > 0;
}

UdpSocket::UdpSocket(AddressFamily family) : Socket(family, SOCK_DGRAM), segments_(CanSegment(descriptor_)) {}

void UdpSocket::Send(ByteView bytes, const EndPoint& target) {
    sockaddr_storage native;
    const socklen_t length = target.ToNative(native);
    // A full buffer, an interruption and ENOBUFS all drop the datagram without a word; the rest
    // throws.
    if (sendto(descriptor_, bytes.data(), bytes.size(), 0, Generic(native), length) < 0 && !WouldBlock() &&
        errno != ENOBUFS) {
        Fail("sendto");
    }
}

void UdpSocket::Connect(const EndPoint& peer) {
    sockaddr_storage native;
    const socklen_t length = peer.ToNative(native);
    Check(connect(descriptor_, Generic(native), length), "connect");
}

std::optional<UdpSocket::Datagram> UdpSocket::Receive(std::span<uint8_t> buffer) {
    sockaddr_storage native{};
    socklen_t length = sizeof(native);
    const ssize_t count = recvfrom(descriptor_, buffer.data(), buffer.size(), 0, Generic(native), &length);
    if (count < 0 && WouldBlock()) {
        return std::nullopt;
    }
    return Datagram{EndPoint::FromNative(native), buffer.first(static_cast<size_t>(Check(count, "recvfrom")))};
}

// Each pass prepares messages from datagram `next` on, and one message may carry a run of several
// datagrams. `next` therefore advances by EndOf, not by the number of messages: if 2 messages of
// 10 datagrams each were taken from 0 on, EndOf(1) gives 20.
void UdpSocket::Send(UdpSendBatch& batch) {
    int failure = 0;
    for (size_t next = 0; next < batch.Size();) {
        const size_t count = batch.Prepare(next, segments_, kMessagesPerCall);
        const int sent = sendmmsg(descriptor_, batch.messages_.data(), static_cast<unsigned>(count), 0);
        if (sent > 0) {
            next = batch.EndOf(static_cast<size_t>(sent) - 1);
            continue;
        }
        // Copied at once, because later calls may overwrite errno.
        const int error = errno;
        // Only a run of more than one datagram can be retried in pieces. A single one with the
        // same error is a real failure and is handled below, which also keeps this from looping
        // forever.
        if (batch.EndOf(0) - next > 1 && RefusesSegments(error)) {
            // Nothing of the run has left: it goes again one datagram at a time, and so does every later one.
            segments_ = false;
            continue;
        }
        // The message at `next` failed: its datagrams are lost, as single sends would lose them.
        if (!WouldBlock(error) && error != ENOBUFS && failure == 0) failure = error;
        next = batch.EndOf(0);
    }
    // Emptied before the throw, so that the batch can be filled again after a failure too.
    batch.Clear();
    if (failure != 0) Fail("sendmmsg", failure);
}

bool UdpSocket::Receive(UdpReceiveBatch& batch) {
    const int count = recvmmsg(descriptor_, batch.Messages(), static_cast<unsigned>(batch.slots_), 0, nullptr);
    if (count < 0 && WouldBlock()) {
        return false;
    }
    // Set only when something came; after a false result the batch keeps its earlier count.
    batch.received_ = static_cast<size_t>(Check(count, "recvmmsg"));
    return count > 0;
}

TcpSocket::TcpSocket(AddressFamily family) : Socket(family, SOCK_STREAM) {
    SetOption(IPPROTO_TCP, TCP_NODELAY, 1);
}

void TcpSocket::Connect(const EndPoint& remote, const std::stop_token& stop) {
    sockaddr_storage native;
    const socklen_t nativeLength = remote.ToNative(native);
    // A non-blocking connect normally answers EINPROGRESS and goes on in the background.
    if (connect(descriptor_, Generic(native), nativeLength) < 0 && errno != EINPROGRESS) {
        Fail("connect");
    }
    // The stop request is looked at only after a wait without result, so a connection that
    // completes within the first 20 ms succeeds even if a stop was requested.
    while (!Wait(POLLOUT, kCancelCheckPeriod)) {
        if (stop.stop_requested()) {
            Fail("connect", ECANCELED);
        }
    }
    // The socket also becomes writable when connecting has failed; SO_ERROR tells the two apart.
    int error = 0;
    socklen_t length = sizeof(error);
    Check(getsockopt(descriptor_, SOL_SOCKET, SO_ERROR, &error, &length), "getsockopt");
    if (error != 0) {
        Fail("connect", error);
    }
}

void TcpSocket::Listen() {
    Check(listen(descriptor_, SOMAXCONN), "listen");
}

std::optional<TcpSocket> TcpSocket::Accept(std::chrono::milliseconds timeout) {
    if (!WaitReadable(timeout)) {
        return std::nullopt;
    }
    const int accepted = accept4(descriptor_, nullptr, nullptr, kSocketFlags);
    // The waiting connection may be gone between the poll and this call, which then gives nothing
    // instead of blocking.
    if (accepted < 0 && WouldBlock()) {
        return std::nullopt;
    }
    return TcpSocket(Check(accepted, "accept"));
}

void TcpSocket::Send(ByteView bytes) {
    while (!bytes.empty()) {
        // The system may take only part of the bytes; the loop goes on with the rest. Without
        // MSG_NOSIGNAL, writing to a connection that the peer has closed would raise SIGPIPE,
        // which ends the process by default.
        const ssize_t count = send(descriptor_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (count < 0 && WouldBlock()) {
            Wait(POLLOUT, kForever);
        } else {
            bytes = bytes.subspan(static_cast<size_t>(Check(count, "send")));
        }
    }
}

// The buffer must not be empty, since its result of 0 would look like the end of the stream.
size_t TcpSocket::Receive(std::span<uint8_t> buffer) {
    while (true) {
        const ssize_t count = recv(descriptor_, buffer.data(), buffer.size(), 0);
        if (count >= 0 || !WouldBlock()) {
            return static_cast<size_t>(Check(count, "recv"));
        }
        Wait(POLLIN, kForever);
    }
}

bool TcpSocket::IsConnected() const noexcept {
    sockaddr_storage peer;
    socklen_t length = sizeof(peer);
    return getpeername(descriptor_, Generic(peer), &length) == 0;
}

// Leaves the descriptor open, so that threads still waiting on it wake up on their own socket and
// not on a reused number.
void TcpSocket::Shutdown() noexcept {
    shutdown(descriptor_, SHUT_RDWR);
}

void TcpSocket::SetZeroLinger() noexcept {
    const linger immediate{.l_onoff = 1, .l_linger = 0};
    setsockopt(descriptor_, SOL_SOCKET, SO_LINGER, &immediate, sizeof(immediate));
}

}  // namespace qv
