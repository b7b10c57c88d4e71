#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/room/kcp/heartbeat.h"
#include "net/room/kcp/kcp.h"
#include "net/room/kcp/session_frame.h"
#include "net/room/network_interface.h"
#include "net/room/session_hooks.h"
#include "net/room/socket/socket.h"

namespace qv {

/// The client's transport to a room server: a handshake in which the server assigns the connection id, then KCP over
/// UDP. A socket thread does the work every 10 ms. A dropped connection is shown in the quit dialogue at the next
/// `Update`; it is not reported as a package.
class KcpNetworkInterface : public NetworkInterface {
public:
    /// Who calls `SocketUpdate`. With `Caller` no thread runs, so a driven clock can run as fast as it likes.
    enum class Driver { OwnThread, Caller };

    /// Reply delays of the heartbeats, in milliseconds, for the ping display and the analytics.
    static inline std::atomic<uint32_t> CurrentHeartBeatTime = 0;
    static inline std::atomic<uint32_t> AverageHeartBeatTime = 0;

    KcpNetworkInterface(int port, std::string ip, SessionHooks hooks = {}, Driver driver = Driver::OwnThread);
    ~KcpNetworkInterface() override;

    bool Valid() const override { return state_ == State::Connected; }
    bool SocketValid() const override { return state_ != State::Closed; }
    uint64_t SocketPasses() const override { return socketPasses_; }
    void Connect() override;
    void Close() override;
    /// Unlike `Close`, first sends the frames that are queued.
    void Cleanup() final;
    void Update(float deltaTime) override;

    using NetworkInterface::SendMessage;
    void SendMessage(int32_t msgID, ByteView body) override;
    /// Queues a finished session frame; `msgId` only serves the traffic count.
    void SessionSend(Bytes frame, int32_t msgId);
    /// Reports the traffic counted so far, without starting a new count.
    void SendFlowMsg() const;

    /// One pass of the socket thread: heartbeat, receive, handshake, send.
    void SocketUpdate();

private:
    enum class State { Closed, Connecting, Connected };

    struct Drop {
        DisType type;
        std::string message;
    };

    void ConnectServer();
    void StartThread();
    void ShowDrop();

    // These run with `linkMutex_` held.
    uint32_t ConnectionTime() const;
    void ConnectSyn();
    void RepeatHandshake();
    void SendUDPHeartBeat();
    void Recv();
    void OnRead(ByteView datagram);
    void OnAck(ByteView datagram);
    void OnHeartBeatReply(ByteView datagram);
    void HandleRecv(ByteView datagram);
    void SendQueued(bool flushNow);
    void OutPut(ByteView segments);
    void OnDisconnected(DisType type, std::string message);
    void CloseLink();

    const int serverPort_;
    const std::string serverIP_;
    const SessionHooks hooks_;
    const Driver driver_;

    std::atomic<State> state_ = State::Closed;
    std::atomic<int32_t> upTotalSize_ = 0;
    std::atomic<int32_t> downTotalSize_ = 0;
    float sinceFlowReport_ = 0;

    /// Guards what passes between the two threads, and is never held for long.
    std::mutex queueMutex_;
    std::vector<Bytes> kcpMsgList_;
    std::optional<Drop> drop_;

    /// Guards the rest; the socket thread holds it for a whole pass.
    std::mutex linkMutex_;
    std::optional<UdpSocket> socket_;
    EndPoint remoteEndPoint_;
    std::optional<Kcp> kcp_;
    uint32_t remoteConnectID_ = 0;
    int32_t guidHash_ = 0;
    int64_t startTime_ = 0;
    uint32_t lastSynTime_ = 0;
    bool socketException_ = false;
    Heartbeat heartbeat_;
    SessionFrameReader frames_;
    Bytes receiveBuffer_ = Bytes(UdpSocket::kMaxDatagram);

    std::atomic<uint64_t> socketPasses_ = 0;
    std::jthread socketThread_;
};

}  // namespace qv
