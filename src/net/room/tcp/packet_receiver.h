#pragma once

#include <functional>
#include <thread>

#include "net/room/socket/socket.h"
#include "net/room/tcp/byte_ring.h"

namespace qv {

class PackageReader;

/// A thread that reads a socket into a ring, from which the main thread takes the bytes.
class PacketReceiver {
public:
    static constexpr size_t RECV_BUFFER_MAX = 1 << 20;

    /// Starts the thread, which calls `onEnded` when it ends. Shut the socket down before destroying this.
    PacketReceiver(TcpSocket& socket, const EndPoint& remote, std::function<void()> onEnded);
    ~PacketReceiver();

    /// Feeds `reader` the bytes that were waiting when the call began.
    void Process(PackageReader& reader);

private:
    void AsyncReceive(const std::stop_token& stop);
    bool WaitForSpace(const std::stop_token& stop) const;

    TcpSocket& socket_;
    const EndPoint remote_;
    ByteRing ring_{RECV_BUFFER_MAX};
    std::jthread worker_;
};

}  // namespace qv
