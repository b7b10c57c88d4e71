#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "net/room/network_interface.h"
#include "net/room/socket/socket.h"

namespace qv {

/// Compressed frames over TCP, deflated with zlib. One thread connects and then reads; another writes the frames in
/// the order in which they were sent, so the main thread never waits for the peer.
class TcpNetworkInterface : public NetworkInterface {
public:
    TcpNetworkInterface(int port, std::string ip);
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
    void ReadUntilEnd();
    void Write(const std::stop_token& stop);
    void OnDisconnected(DisType type, std::string_view text);
    void Stop();

    const int serverPort_;
    const std::string serverIP_;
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
