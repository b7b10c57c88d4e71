#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "net/room/network_interface.h"
#include "net/room/socket/socket.h"

namespace qv {

class TlsChannel;

/// Compressed frames over TCP, deflated with zlib, and over TLS when asked. One thread connects and then reads; another
/// writes the frames in the order in which they were sent, so the main thread never waits for the peer.
class TcpNetworkInterface : public NetworkInterface {
public:
    /// With `tlsAuthorities`, over TLS to a peer whose certificate names `ip` and that these authorities (a PEM file)
    /// vouch for, or the system's when the path is empty.
    TcpNetworkInterface(int port, std::string ip, std::optional<std::filesystem::path> tlsAuthorities = std::nullopt);
    ~TcpNetworkInterface() override;

    bool Valid() const override { return connected_; }
    bool SocketValid() const override { return connected_; }
    void Connect() override;
    /// Gives the frames already sent up to a second to leave, then reports `Closed`.
    void Close() override;
    void Cleanup() override { Close(); }

    using NetworkInterface::SendMessage;
    void SendMessage(int32_t msgID, ByteView body) override;

private:
    void Run(const EndPoint& remote, const std::stop_token& stop);
    bool OnConnect(const EndPoint& remote, const std::stop_token& stop);
    /// The handshake, on the reading thread; the plain bytes that came with its end, if any. Throws when it fails.
    Bytes ShakeHands();
    void ReadUntilEnd(Bytes early);
    /// Sends raw bytes; the reading thread's TLS replies and the writer's frames take turns.
    void SendRaw(ByteView bytes);
    void Write(const std::stop_token& stop);
    void OnDisconnected(DisType type, std::string_view text);
    void Stop();

    const int serverPort_;
    const std::string serverIP_;
    const std::optional<std::filesystem::path> tlsAuthorities_;
    std::unique_ptr<TlsChannel> tls_;
    std::mutex sendMutex_;
    std::optional<TcpSocket> socket_;
    std::atomic<bool> connected_ = false;

    std::mutex outgoingMutex_;
    std::condition_variable_any outgoingChanged_;
    /// The front stays here until it has been written.
    std::deque<Bytes> outgoing_;

    std::jthread reader_;
    std::jthread writer_;
};

}  // namespace qv
