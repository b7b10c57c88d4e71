#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "net/room/socket/socket.h"
#include "net/room/tcp/byte_ring.h"

namespace qv {

/// A thread that writes to a socket what the main thread puts into a ring.
class PacketSender {
public:
    static constexpr size_t SEND_BUFFER_MAX = 1 << 20;

    /// Starts the thread, which calls `onFailed` if the socket fails. Shut the socket down before destroying this.
    PacketSender(TcpSocket& socket, const EndPoint& remote, std::function<void()> onFailed);
    ~PacketSender();

    /// Queues the whole frame, or logs that the ring has no room for it and returns false.
    bool Send(ByteView frame);

private:
    void AsyncSend(const std::stop_token& stop);

    TcpSocket& socket_;
    const EndPoint remote_;
    const std::function<void()> onFailed_;
    ByteRing ring_{SEND_BUFFER_MAX};
    std::mutex wakeMutex_;
    std::condition_variable_any wake_;
    std::jthread worker_;
};

}  // namespace qv
