#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "net/room/network_interface.h"
#include "net/room/tcp/package_reader.h"
#include "net/room/tcp/packet_receiver.h"
#include "net/room/tcp/packet_sender.h"
#include "net/room/tcp/socket_stream.h"

namespace qv {

/// One connection attempt, on its way from the connecting thread to the main thread.
struct ConnectState {
    EndPoint remote;
    /// Empty on success.
    std::string error;
};

/// Compressed frames over TCP, packed with LZ4, in fixed memory: the bytes pass through two rings and are cut into
/// frames on the main thread.
class SocketNetworkInterface : public NetworkInterface {
public:
    /// The longest frame that is sent, and the longest payload that is received.
    static constexpr uint32_t PACKET_BUFFER_MAX = SocketStream::kCapacity;

    SocketNetworkInterface(int port, std::string ip);
    ~SocketNetworkInterface() override;

    /// True from the moment the main thread has seen the attempt succeed.
    bool Valid() const override { return receiver_ && !ended_; }
    /// Throws `std::logic_error` when already connected, and `std::runtime_error` for a host without an address.
    void Connect() override;
    void UpdateConnectState(const ConnectState& connectData) override;
    void Update(float deltaTime) override;
    /// Resets the connection and reports `Closed`.
    void Close() override;
    /// Resets the connection and reports nothing: the session hears `Disconnected` from the ending receive worker.
    void Cleanup() final;

    using NetworkInterface::SendMessage;
    void SendMessage(int32_t msgID, ByteView body) override;

private:
    void AsyncConnect(const std::shared_ptr<ConnectState>& state, const std::stop_token& stop);

    const int serverPort_;
    const std::string serverIP_;
    std::shared_ptr<ConnectState> attempt_;
    std::optional<TcpSocket> socket_;
    /// A worker has found the connection gone.
    std::atomic<bool> ended_ = false;
    std::optional<PackageReader> reader_;
    std::optional<PacketReceiver> receiver_;
    std::optional<PacketSender> sender_;
    /// Builds one outgoing frame at a time.
    SocketStream socketStream_;
    std::jthread connector_;
};

}  // namespace qv
