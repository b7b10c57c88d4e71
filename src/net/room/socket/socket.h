#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>

#include "engine/base/bytes.h"
#include "net/room/socket/end_point.h"

namespace qv {

class UdpReceiveBatch;
class UdpSendBatch;

/// Owns one non-blocking socket of the operating system. Failures are thrown as `std::system_error`.
class Socket {
public:
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    ~Socket();

    void Bind(const EndPoint& local);
    EndPoint LocalEndPoint() const;
    void SetSendBufferSize(int bytes);
    void SetReceiveBufferSize(int bytes);

    /// False when nothing came in time. An error or the end of a stream counts as readable.
    bool WaitReadable(std::chrono::milliseconds timeout) const;

protected:
    explicit Socket(int descriptor);
    Socket(AddressFamily family, int type);

    void SetOption(int level, int option, int value);
    bool Wait(short events, std::chrono::milliseconds timeout) const;

    int descriptor_;
};

class UdpSocket : public Socket {
public:
    /// No datagram is longer.
    static constexpr size_t kMaxDatagram = 65'535;

    struct Datagram {
        EndPoint source;
        /// Lies in the buffer given to `Receive`.
        ByteView bytes;
    };

    explicit UdpSocket(AddressFamily family = AddressFamily::IPv4);

    /// A datagram for which the system has no room is lost silently, as it might be further along its way.
    void Send(ByteView bytes, const EndPoint& target);
    /// The next waiting datagram. Never waits.
    std::optional<Datagram> Receive(std::span<uint8_t> buffer);
    /// Takes datagrams from `peer` only, and hears when nothing listens there any more: the next call after the
    /// peer's host has refused one throws std::errc::connection_refused.
    void Connect(const EndPoint& peer);

    /// Sends the batch's datagrams in order, many to a system call, and empties it. As with one, a datagram for which
    /// the system has no room is lost silently; the first other failure is thrown once the rest have been sent.
    void Send(UdpSendBatch& batch);
    /// Takes in the waiting datagrams, as many as the batch has room for; false when none was waiting. Never waits.
    bool Receive(UdpReceiveBatch& batch);

    /// Whether a batch's runs of datagrams to one target go to the system as one buffer each, for it to cut. Not
    /// where the system cannot, and no longer once it has refused a run: from then on each datagram goes alone.
    bool Segments() const { return segments_; }

private:
    bool segments_;
};

/// One thread may send while another receives; `Shutdown` from a third ends the waits of both.
class TcpSocket : public Socket {
public:
    /// Small writes leave at once.
    explicit TcpSocket(AddressFamily family = AddressFamily::IPv4);

    /// Waits for the connection; a stop request fails it as cancelled.
    void Connect(const EndPoint& remote, const std::stop_token& stop = {});
    void Listen();
    std::optional<TcpSocket> Accept(std::chrono::milliseconds timeout);

    /// Waits until the system has taken all the bytes.
    void Send(ByteView bytes);
    /// Waits for at least one byte and returns how many came; 0 at the end of the stream.
    size_t Receive(std::span<uint8_t> buffer);

    /// Has a peer: false before the connection is made, and once the system has seen it end.
    bool IsConnected() const noexcept;
    void Shutdown() noexcept;
    /// Closing will reset the connection and discard what is unsent.
    void SetZeroLinger() noexcept;

private:
    explicit TcpSocket(int descriptor) : Socket(descriptor) {}
};

}  // namespace qv
