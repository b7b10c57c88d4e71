#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "net/room/network_interface.h"

#include "net/room/socket/socket.h"
#include "net/room/tcp/byte_ring.h"

namespace qv {

class PackageReader;

/// A thread that reads a socket into a ring, from which the main thread takes the bytes.
class PacketReceiver {
public:
    static constexpr size_t RECV_BUFFER_MAX = 1 << 20;

    /// Starts the thread. When its socket ends it calls `onEnded`, waits until `Process` has taken every byte that
    /// came, so that the peer's last messages go first, and delivers `Disconnected`. Shut the socket down before
    /// destroying this; the stop request that destruction makes ends the wait.
    PacketReceiver(TcpSocket& socket, const EndPoint& remote, std::function<void()> onEnded, OnRecAllDelegate deliver);
    ~PacketReceiver();

    /// Feeds `reader` the bytes that were waiting when the call began.
    void Process(PackageReader& reader);

private:
    void AsyncReceive(const std::stop_token& stop);
    void AsyncReceiveCB(const std::stop_token& stop);
    bool WaitForSpace(const std::stop_token& stop) const;

    TcpSocket& socket_;
    const EndPoint remote_;
    const OnRecAllDelegate deliver_;
    ByteRing ring_{RECV_BUFFER_MAX};
    std::mutex drainedMutex_;
    std::condition_variable_any drained_;
    std::jthread worker_;
};

}  // namespace qv
