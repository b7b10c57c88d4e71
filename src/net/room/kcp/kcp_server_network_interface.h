#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>

#include "engine/base/ordered_map.h"
#include "net/room/kcp/kcp.h"
#include "net/room/kcp/room_close_timer.h"
#include "net/room/network_interface.h"
#include "net/room/socket/datagram_batch.h"
#include "net/room/socket/socket.h"

namespace qv {

/// Serves many KCP clients on one UDP socket. It has no thread: everything, its callbacks included, happens inside
/// `Update`, which takes in what has arrived and sends what is due, a batch of datagrams to a system call each way.
/// Connection ids are random and never 0, because knowing one is all that proves who sent a datagram.
class KcpServerNetworkInterface : public NetworkInterface {
public:
    /// Gets every message of every connection, and with `conv` 0 the listener's own notices that the room will close
    /// and is to close. It may call anything on the listener; if it throws, only that message fails. The bytes are the
    /// listener's again once it returns.
    using OnRecData = std::function<void(int32_t msgId, ByteView data, uint32_t conv)>;

    static constexpr int64_t kSilenceLimitMs = 30'000;
    /// Connections that have not been admitted yet; one more displaces the oldest.
    static constexpr size_t kMaxPending = 4096;
    /// Connections from one address that have not been admitted yet. A handshake beyond them gets no answer.
    static constexpr size_t kMaxPendingPerAddress = 8;
    /// The receive window of a connection that has not been admitted, in segments, which bounds what its KCP holds of
    /// received data to some 8 KiB; and what may wait for dispatch, in bytes. Its messages can be no longer meanwhile.
    static constexpr uint32_t kPendingWindow = 16;
    static constexpr size_t kMaxPendingBacklog = 8 * 1024;
    /// Datagrams taken in by one system call: all that a frame of a room of twenty brings while the server sleeps,
    /// some thirty, so that the first step of a frame takes them with one. A slot costs a page once it has been used.
    static constexpr size_t kDatagramsPerReceive = 64;

    /// Listens on every local IPv4 address, or on `address` where that is set. Port 0 picks a free one.
    KcpServerNetworkInterface(int port, OnRecData onRecData, std::optional<EndPoint> address = std::nullopt);

    /// Opens the socket. A failure is logged and leaves `LocalPort` empty.
    void Connect() override;
    /// Ends every connection, without reports, and closes the socket.
    void Close() override;
    void Cleanup() override;
    /// Receives, dispatches, sends and runs the timers, which follow real time and not `deltaTime`.
    void Update(float deltaTime = 0) override;

    /// Frames the message and sends it to `conv`, or with `isAll` to every connection.
    void SendMessageNew(int32_t msgID, ByteView buffer, bool isAll, uint32_t conv);
    /// The same for a finished frame of any length.
    void SendMessageTest(ByteView buffer, bool isAll, uint32_t conv);

    /// Lifts the limits of a connection that has not been admitted: the owner has let its peer in.
    void Admit(uint32_t conv);
    /// Sends skip the connection from now on; it still receives, and delivers what it was sent before.
    void MarkDisConnect(uint32_t conv);
    /// Like `MarkDisConnect`, but what it sends is ignored, and it is released once it has all that it was sent.
    void CloseWhenSent(uint32_t conv);
    /// Forgets the connection at once.
    void releaseKcp(uint32_t conv);

    std::optional<uint16_t> LocalPort() const;
    /// Where the connection's datagrams come from.
    std::optional<EndPoint> PeerOf(uint32_t conv) const;
    size_t ConnectionCount() const { return clientMap_.Size(); }
    /// Logs a line of send statistics per connection.
    void ShowWaitSend(float serverDeltaTime) const;

    /// Lets a room to which nobody comes close itself. The owner sets it once the room is ready.
    bool IsCheckWillCloseServer = false;
    /// When set, silent connections are released, and then reported here.
    std::function<void(uint32_t conv)> OnSilentLeave;
    /// The connection that gets a traffic report every second.
    std::optional<uint32_t> FlowConv;
    /// A slow network for test play: data leaves every `CommunicationDelay` ms if that is positive, else with
    /// `isDebugNet` at random intervals.
    int CommunicationDelay = 0;
    bool isDebugNet = false;

private:
    struct ClientData {
        ClientData(uint32_t id, const EndPoint& from, Kcp::Output output);

        uint32_t KcpTime() const;

        uint32_t uid;
        Kcp kcp;
        EndPoint point;
        int64_t startTime;
        int64_t lastAliveTime;
        std::optional<int64_t> lastRecvTime;
        int64_t nextSlowUpdate = 0;
        bool willClose = false;
        bool admitted = false;
        /// Set by `CloseWhenSent`: the time after which the peer is no longer waited for.
        std::optional<int64_t> closeBy;
        /// The weight of its messages that wait for dispatch.
        size_t backlog = 0;
        /// The frames sent to it since its last flush, which go to KCP together just before the next.
        Bytes unsent;
        int pings = 0;
        /// Datagrams and bytes that really left; then the same as estimated for the frames of `SendMessageTest`.
        int64_t sendCount = 0;
        int64_t sendLength = 0;
        int64_t oriScount = 0;
        int64_t oriSlength = 0;
    };

    void Recv();
    void OnRead(const UdpSocket::Datagram& datagram);
    void OnSyn(const EndPoint& source);
    uint32_t OnConnect(const EndPoint& source);
    void HandleRecv(const UdpSocket::Datagram& datagram);
    void OnHeartBeat(const UdpSocket::Datagram& datagram);
    void Repoint(ClientData& client, const EndPoint& point);
    void TakeMessages(ClientData& client);
    void OnReceive(ClientData& client, Bytes message);

    void Dispatch();
    void UpdateConnections();
    /// When the connections' pass next has something to do, in `ClientNow` time: the earliest flush that falls due, or
    /// at once while a connection is closing or holds messages back.
    int64_t NextPass() const;
    bool IsSendingDue(ClientData& client);
    void PostNotice(RoomCloseTimer::Notice notice);
    void ReportFlow(int64_t elapsed);
    void Forget(uint32_t conv);
    void ForgetPoint(const ClientData& client);
    /// The address, without its port, under which a connection that has not been admitted is counted.
    static EndPoint Host(const EndPoint& point);
    void EndPending(const ClientData& client);

    void Send(ByteView frame, int32_t msgId, bool isAll, uint32_t conv);
    void SessionSend(ClientData& client, ByteView frame, int32_t msgId);
    /// Queues what was sent to the client in KCP messages of at most `MaxBufferLen`.
    static void HandOver(ClientData& client);
    void OutPut(uint32_t conv, ByteView segments);
    /// Queues the datagram for the end of the update.
    void SendDatagram(ByteView datagram, const EndPoint& target);
    /// Tells a peer that names a connection which this listener does not have that it has none here.
    void Refuse(const EndPoint& source);
    void SendQueuedDatagrams();

    const int serverPort_;
    const OnRecData onRecData_;
    const std::optional<EndPoint> address_;
    std::optional<UdpSocket> socket_;
    UdpReceiveBatch incoming_{kDatagramsPerReceive};
    UdpSendBatch outgoing_;

    OrderedMap<uint32_t, ClientData> clientMap_;
    std::map<EndPoint, uint32_t> idByPoint_;
    /// Connections that have yet to show that they got their id, oldest first.
    OrderedMap<uint32_t, bool> unconfirmed_;
    /// Connections that have not been admitted, oldest first, with the address at which each was made.
    OrderedMap<uint32_t, EndPoint> pending_;
    std::map<EndPoint, size_t> pendingByHost_;

    std::deque<Package> events_;
    std::deque<uint32_t> leftClients_;
    RoomCloseTimer closeTimer_;
    int64_t lastUpdateTime_;
    /// Before this `ClientNow` time the connections' pass finds nothing due. The server updates in every physics step,
    /// three or four of them at a time once a frame, and a link flushes once in its interval.
    int64_t quietUntil_ = 0;

    int64_t sinceFlowReport_ = 0;
    int32_t upTotalSize_ = 0;
    int32_t downTotalSize_ = 0;
    std::random_device random_;
};

}  // namespace qv
