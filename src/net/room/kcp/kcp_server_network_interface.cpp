#include "net/room/kcp/kcp_server_network_interface.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/base/console.h"
#include "engine/base/decode_error.h"
#include "engine/tasks/clock.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/message_id.h"
#include "net/protocol/records/room_connection.h"
#include "net/room/kcp/kcp_link.h"
#include "net/room/kcp/session_frame.h"
#include "net/room/package_pool.h"

namespace qv {
namespace {

using proto::MSGID;

/// Heartbeats keep a connection alive only this long after its last message.
constexpr int64_t kHeartBeatGraceMs = 120'000;
constexpr int64_t kCloseGraceMs = 5'000;
constexpr size_t kHeartBeatSize = 7;
constexpr int kPingsPerLogLine = 6;
constexpr int kMinSlowDelayMs = 300;
constexpr int kMaxSlowDelayMs = 599;
/// Beyond this a connection's messages stay in KCP, whose closing window then slows the peer.
constexpr size_t kMaxBacklog = 1 << 20;
/// What the statistics take a frame to cost on the wire.
constexpr int64_t kEstimatedPiece = 520;
constexpr int64_t kEstimatedPieceHead = 23;
constexpr size_t kKeptUnsent = 8 * 1024;

/// The longest message handed to KCP.
size_t PieceSize() {
    return static_cast<size_t>(std::max(AppConst().MaxBufferLen, 1));
}

size_t BacklogOf(const Package& package) {
    return sizeof(package) + package.data.size();
}

/// Runs one step that outside data may make fail.
template <class Step>
void Guarded(size_t length, Step step) {
    try {
        step();
    } catch (const std::exception& error) {
        LogService::LogError("[Network] OnDisconnected =Exception msg={} length={}", error.what(), length);
    }
}

}  // namespace

KcpServerNetworkInterface::ClientData::ClientData(uint32_t id, const EndPoint& from, Kcp::Output output)
    : uid(id),
      kcp(id, RoomKcpSettings(), std::move(output)),
      point(from),
      startTime(ClientNow()),
      lastAliveTime(startTime) {}

uint32_t KcpServerNetworkInterface::ClientData::KcpTime() const {
    return static_cast<uint32_t>(ClientNow() - startTime);
}

KcpServerNetworkInterface::KcpServerNetworkInterface(int port, OnRecData onRecData, std::optional<EndPoint> address)
    : serverPort_(port),
      onRecData_(std::move(onRecData)),
      address_(address),
      closeTimer_([this](RoomCloseTimer::Notice notice) { PostNotice(notice); }),
      lastUpdateTime_(ClientNow()) {}

void KcpServerNetworkInterface::Connect() {
    socket_.reset();
    lastUpdateTime_ = ClientNow();
    try {
        if (!std::in_range<uint16_t>(serverPort_)) {
            throw std::out_of_range(fmt::format("{} is not a port", serverPort_));
        }
        // No address reuse: with it a second server would share the port, and its clients, in silence.
        UdpSocket socket;
        socket.SetSendBufferSize(AppConst().SockSendBufferLen);
        socket.SetReceiveBufferSize(AppConst().RecvBufferCount);
        EndPoint local = address_.value_or(EndPoint{});
        local.port = static_cast<uint16_t>(serverPort_);
        socket.Bind(local);
        socket_ = std::move(socket);
    } catch (const std::exception& error) {
        LogService::LogError("&&&&& e.Message:{}", error.what());
    }
}

void KcpServerNetworkInterface::Close() {
    outgoing_.Clear();
    clientMap_.Clear();
    idByPoint_.clear();
    unconfirmed_.Clear();
    pending_.Clear();
    pendingByHost_.clear();
    socket_.reset();
}

void KcpServerNetworkInterface::Cleanup() {
    LogService::Log("###################################    ThreadExit   ");
    Close();
}

void KcpServerNetworkInterface::Update(float) {
    Recv();
    const int64_t now = ClientNow();
    const int64_t elapsed = now - std::exchange(lastUpdateTime_, now);
    closeTimer_.Update(elapsed, clientMap_.Empty(), IsCheckWillCloseServer);
    Dispatch();
    UpdateConnections();
    ReportFlow(elapsed);
    SendQueuedDatagrams();
}

void KcpServerNetworkInterface::Recv() {
    for (size_t taken = 0; taken < static_cast<size_t>(kMaxDatagramsPerPass) && socket_;) {
        bool received = false;
        Guarded(0, [&] { received = socket_->Receive(incoming_); });
        if (!received) {
            return;
        }
        for (size_t i = 0; i < incoming_.Size(); ++i) {
            const UdpSocket::Datagram datagram = incoming_[i];
            Guarded(datagram.bytes.size(), [&] { OnRead(datagram); });
        }
        taken += incoming_.Size();
        // Room to spare: what was waiting has all been taken, and a further call would find nothing.
        if (incoming_.Size() < incoming_.Slots()) {
            return;
        }
    }
}

void KcpServerNetworkInterface::OnRead(const UdpSocket::Datagram& datagram) {
    const size_t size = datagram.bytes.size();
    if (size == 0) {
        return;
    }
    switch (static_cast<KcpProtocalType>(datagram.bytes.front())) {
        case KcpProtocalType::kSyn: OnSyn(datagram.source); break;
        case KcpProtocalType::kAck:
            console::Error("{}{}", size < kAckSize ? "ack 长度=" : "KcpProtocalType.kAck   = ", size);
            break;
        case KcpProtocalType::kMsg: HandleRecv(datagram); break;
        case KcpProtocalType::kHat: OnHeartBeat(datagram); break;
        default: break;
    }
}

void KcpServerNetworkInterface::OnSyn(const EndPoint& source) {
    LogService::Log("接收到了握手消息:{}", source.ToString());
    auto known = idByPoint_.find(source);
    if (known != idByPoint_.end()) {
        LogService::Log("the point already exist! {}", source.ToString());
        // Only a client that is still connecting repeats its handshake. One that has entered, or left, had this port
        // before the system handed it to somebody else, whose messages that connection would take and answer nothing.
        if (const ClientData* client = clientMap_.Find(known->second);
            client != nullptr && (client->admitted || client->willClose)) {
            ForgetPoint(*client);
            known = idByPoint_.end();
        }
    }
    const uint32_t id = known != idByPoint_.end() ? known->second : OnConnect(source);
    if (id != 0) SendDatagram(MakeDatagram(KcpProtocalType::kAck, {}, int16_t{0}, id), source);
}

/// Makes a connection, unless its address has as many waiting to be admitted as it may; then 0.
uint32_t KcpServerNetworkInterface::OnConnect(const EndPoint& source) {
    size_t& fromHost = pendingByHost_[Host(source)];
    // Said nowhere: a flood of them would flood the log.
    if (fromHost >= kMaxPendingPerAddress) return 0;
    if (pending_.Size() >= kMaxPending) {
        Forget(pending_.begin()->first);
    }
    uint32_t id = 0;
    while (id == 0 || clientMap_.Contains(id)) {
        id = random_();
    }
    LogService::Log("baseConnectID:{}//False point:{}", id, source.ToString());
    clientMap_.TryAdd(id, id, source, [this, id](ByteView segments) { OutPut(id, segments); });
    quietUntil_ = 0;
    clientMap_.Find(id)->kcp.SetReceiveWindow(kPendingWindow);
    idByPoint_[source] = id;
    unconfirmed_.TryAdd(id);
    pending_.TryAdd(id, source);
    ++pendingByHost_[Host(source)];
    closeTimer_.OnConnect();
    LogService::Log("##############  ConnectSuccessed ");
    return id;
}

void KcpServerNetworkInterface::HandleRecv(const UdpSocket::Datagram& datagram) {
    const auto& [source, bytes] = datagram;
    if (bytes.size() < kClientMsgHeadSize) {
        console::Error("kMsg 长度={}", bytes.size());
        return;
    }
    const auto id = ByteConvert::Load<uint32_t>(&bytes[1]);
    ClientData* client = clientMap_.Find(id);
    if (client == nullptr) {
        LogService::LogError("HandleRecv not find ConnectId ={} point = {}", id, source.ToString());
        Refuse(source);
        return;
    }
    const Kcp::InputResult result = client->kcp.Input(bytes.subspan(kClientMsgHeadSize), client->KcpTime());
    if (result != Kcp::InputResult::Ok) {
        LogService::Log("KCP INPUT error {} point = {}", static_cast<int>(result), source.ToString());
        return;
    }
    unconfirmed_.Remove(id);
    if (client->point != source) {
        Repoint(*client, source);
    }
    TakeMessages(*client);
    quietUntil_ = 0;
}

void KcpServerNetworkInterface::Refuse(const EndPoint& source) {
    // A server that took the port of one that died hears that one's players: told so, each ends its connection at
    // once, where the silence would take half a minute. The answer is shorter than what it answers.
    SendDatagram(MakeDatagram(KcpProtocalType::kRst, {}), source);
}

void KcpServerNetworkInterface::Repoint(ClientData& client, const EndPoint& point) {
    LogService::Log("Handle client point change! new point {}, saved point {}", point.ToString(),
                    client.point.ToString());
    ForgetPoint(client);
    client.point = point;
    idByPoint_.try_emplace(point, client.uid);
}

void KcpServerNetworkInterface::OnHeartBeat(const UdpSocket::Datagram& datagram) {
    const auto& [source, bytes] = datagram;
    if (bytes.size() < kHeartBeatSize) {
        throw DecodeError("heartbeat is cut short");
    }
    const auto id = ByteConvert::Load<uint32_t>(&bytes[1]);
    ClientData* client = clientMap_.Find(id);
    if (client == nullptr) {
        LogService::LogError("kHat heartBeat not find ConnectId = {} point = {}", id, source.ToString());
        Refuse(source);
        return;
    }
    unconfirmed_.Remove(id);
    if (client->lastRecvTime && ClientNow() - *client->lastRecvTime < kHeartBeatGraceMs) {
        client->lastAliveTime = ClientNow();
    }
    SendDatagram(MakeDatagram(KcpProtocalType::kHat, bytes.subspan(1 + sizeof(id), sizeof(uint16_t))), source);
}

void KcpServerNetworkInterface::TakeMessages(ClientData& client) {
    while (client.backlog < (client.admitted ? kMaxBacklog : kMaxPendingBacklog)) {
        std::optional<Bytes> message = client.kcp.Receive();
        if (!message) {
            return;
        }
        if (message->empty()) {
            // No client of ours sends one; it is dropped, and what follows it is still taken.
            LogService::Log("接收数据 error={}", 0);
            continue;
        }
        client.lastAliveTime = ClientNow();
        client.lastRecvTime = client.lastAliveTime;
        Guarded(message->size(), [&] { OnReceive(client, std::move(*message)); });
    }
}

// A client's KCP message holds one frame; bytes after it are ignored.
void KcpServerNetworkInterface::OnReceive(ClientData& client, Bytes message) {
    const SessionFrameHead head = SessionFrameHead::Read(message);
    if (FlowConv && head.msgId != ToMsgId(MSGID::MSG_C2P_ReqServerFlowData)) {
        downTotalSize_ += static_cast<int32_t>(message.size() + kServerMsgHeadSize);
    }
    if (head.msgId == ToMsgId(MSGID::MSG_CSPing)) {
        if (++client.pings == kPingsPerLogLine) {
            client.pings = 0;
            LogService::Log("ServerReceive ping from ConnectionId = {} point = {}", client.uid,
                            client.point.ToString());
        }
        // Clients expect the ping's own id back, not MSG_SCPing.
        SendMessageNew(head.msgId, {}, false, client.uid);
    }
    if (message.size() - SessionFrameHead::kSize >= head.length) {
        // The body moves down in the message's own buffer, which then waits for dispatch, rather than into a new one.
        message.erase(message.begin(), message.begin() + SessionFrameHead::kSize);
        message.resize(head.length);
        events_.push_back(Package::Message(head.msgId, std::move(message), client.uid));
        client.backlog += BacklogOf(events_.back());
    }
}

void KcpServerNetworkInterface::Dispatch() {
    while (!leftClients_.empty()) {
        const uint32_t conv = leftClients_.front();
        leftClients_.pop_front();
        LogService::Log("Try to Remove player from destroy list! {}", conv);
        Guarded(0, [&] { OnSilentLeave(conv); });
    }
    for (int handled = 0; handled < AppConst().MaxExceCount && !events_.empty(); ++handled) {
        Package package = std::move(events_.front());
        events_.pop_front();
        if (ClientData* client = clientMap_.Find(package.conv)) {
            client->backlog -= BacklogOf(package);
            if (client->closeBy) {
                PackagePool::Release(std::move(package));
                continue;
            }
        }
        Guarded(package.data.size(), [&] { onRecData_(package.msgId, package.data, package.conv); });
        // The message's buffer was a fragment's, and takes in the connection's next ones: a client's state every few
        // steps would otherwise cost an allocation and a free. The handler may have let the connection go.
        if (ClientData* client = clientMap_.Find(package.conv)) {
            client->kcp.Recycle(package.data);
        }
        PackagePool::Release(std::move(package));
    }
}

void KcpServerNetworkInterface::UpdateConnections() {
    if (ClientNow() < quietUntil_) {
        return;
    }
    // The time of receiving, not the present: however long the handlers took, it was not the peers who were silent.
    const int64_t now = lastUpdateTime_;
    std::vector<uint32_t> ended;
    for (auto& [id, client] : clientMap_) {
        TakeMessages(client);
        if (IsSendingDue(client)) {
            const uint32_t kcpNow = client.KcpTime();
            if (client.kcp.FlushDue(kcpNow)) {
                HandOver(client);
            }
            client.kcp.Update(kcpNow);
        }
        if (client.closeBy && ((client.unsent.empty() && client.kcp.WaitingToSend() == 0) || now > *client.closeBy)) {
            ended.push_back(id);
        } else if (OnSilentLeave && now - client.lastAliveTime > kSilenceLimitMs) {
            leftClients_.push_back(id);
            ended.push_back(id);
        }
    }
    for (const uint32_t id : ended) {
        LogService::Log("OnConnect ==> remove baseConnectID:{}", id);
        releaseKcp(id);
    }
    quietUntil_ = NextPass();
}

int64_t KcpServerNetworkInterface::NextPass() const {
    if (isDebugNet || CommunicationDelay > 0) {
        return 0;
    }
    // One reading of the clock for all: a room of twenty would otherwise read it twenty times.
    const int64_t present = ClientNow();
    int64_t next = std::numeric_limits<int64_t>::max();
    for (const auto& [id, client] : clientMap_) {
        if (client.closeBy || client.backlog >= (client.admitted ? kMaxBacklog : kMaxPendingBacklog)) {
            return 0;
        }
        // A link flushes in every interval, data or not, so a silence that ends is seen within one of them.
        next = std::min(next, present + client.kcp.UntilFlush(static_cast<uint32_t>(present - client.startTime)));
        // A silence that goes on is let go in the first update past its limit, as in a pass of every update.
        if (OnSilentLeave) next = std::min(next, client.lastAliveTime + kSilenceLimitMs + 1);
    }
    return next;
}

bool KcpServerNetworkInterface::IsSendingDue(ClientData& client) {
    if (!isDebugNet && CommunicationDelay < 1) {
        return true;
    }
    if (ClientNow() < client.nextSlowUpdate) {
        return false;
    }
    const int delay = CommunicationDelay > 0 ? CommunicationDelay
                                             : std::uniform_int_distribution(kMinSlowDelayMs, kMaxSlowDelayMs)(random_);
    client.nextSlowUpdate = ClientNow() + delay;
    return true;
}

void KcpServerNetworkInterface::PostNotice(RoomCloseTimer::Notice notice) {
    const bool closeNow = notice == RoomCloseTimer::Notice::CloseNow;
    LogService::Log(closeNow ? "关闭服务器" : "没有连接请求关闭服务器");
    events_.push_back(
        Package::Message(ToMsgId(closeNow ? MSGID::MSG_R2P_NotifyCloseRoom : MSGID::MSG_P2R_StartCloseBattleRoom), {}));
}

void KcpServerNetworkInterface::ReportFlow(int64_t elapsed) {
    if (!FlowConv) {
        return;
    }
    sinceFlowReport_ += elapsed;
    if (std::chrono::milliseconds(sinceFlowReport_) < kFlowReportPeriod) {
        return;
    }
    sinceFlowReport_ = 0;
    proto::P2C_RespServerFlowData report;
    report.UpFlow = std::exchange(upTotalSize_, 0);
    report.DownFlow = std::exchange(downTotalSize_, 0);
    SendMessageNew(ToMsgId(MSGID::MSG_P2C_RespServerFlowData), ProtoTool::GetPacket(report), false, *FlowConv);
}

void KcpServerNetworkInterface::Admit(uint32_t conv) {
    if (ClientData* client = clientMap_.Find(conv); client != nullptr && !client->admitted) {
        EndPending(*client);
        client->admitted = true;
        quietUntil_ = 0;
        client->kcp.SetReceiveWindow(std::max(RoomKcpSettings().receiveWindow, Kcp::kMaxFragments + 1));
    }
}

void KcpServerNetworkInterface::MarkDisConnect(uint32_t conv) {
    if (ClientData* client = clientMap_.Find(conv)) {
        client->willClose = true;
    }
}

void KcpServerNetworkInterface::CloseWhenSent(uint32_t conv) {
    if (ClientData* client = clientMap_.Find(conv); client != nullptr && !client->closeBy) {
        client->willClose = true;
        client->closeBy = ClientNow() + kCloseGraceMs;
        quietUntil_ = 0;
    }
}

void KcpServerNetworkInterface::releaseKcp(uint32_t conv) {
    Forget(conv);
    if (clientMap_.Empty()) {
        closeTimer_.OnEmptied();
    }
}

void KcpServerNetworkInterface::Forget(uint32_t conv) {
    if (const ClientData* client = clientMap_.Find(conv)) {
        ForgetPoint(*client);
        if (!client->admitted) EndPending(*client);
        unconfirmed_.Remove(conv);
        clientMap_.Remove(conv);
    }
}

EndPoint KcpServerNetworkInterface::Host(const EndPoint& point) {
    EndPoint host = point;
    host.port = 0;
    return host;
}

void KcpServerNetworkInterface::EndPending(const ClientData& client) {
    const EndPoint* made = pending_.Find(client.uid);
    if (made == nullptr) return;
    if (const auto count = pendingByHost_.find(Host(*made)); count != pendingByHost_.end() && --count->second == 0) {
        pendingByHost_.erase(count);
    }
    pending_.Remove(client.uid);
}

void KcpServerNetworkInterface::ForgetPoint(const ClientData& client) {
    if (const auto entry = idByPoint_.find(client.point); entry != idByPoint_.end() && entry->second == client.uid) {
        idByPoint_.erase(entry);
    }
}

void KcpServerNetworkInterface::SendMessageNew(int32_t msgID, ByteView buffer, bool isAll, uint32_t conv) {
    Send(MakeSessionFrame(msgID, buffer), msgID, isAll, conv);
}

void KcpServerNetworkInterface::SendMessageTest(ByteView buffer, bool isAll, uint32_t conv) {
    if (ClientData* client = clientMap_.Find(conv); !isAll && client != nullptr && !client->willClose) {
        const int64_t pieces = (std::ssize(buffer) + kEstimatedPiece - 1) / kEstimatedPiece;
        client->oriScount += pieces;
        client->oriSlength += std::ssize(buffer) + pieces * kEstimatedPieceHead;
    }
    Send(buffer, 0, isAll, conv);
}

void KcpServerNetworkInterface::Send(ByteView frame, int32_t msgId, bool isAll, uint32_t conv) {
    if (!isAll) {
        if (ClientData* client = clientMap_.Find(conv)) {
            SessionSend(*client, frame, msgId);
        }
        return;
    }
    for (auto& [id, client] : clientMap_) {
        // The address of a bare handshake may be forged; broadcasts to it would only pile up.
        if (!unconfirmed_.Contains(id)) {
            SessionSend(client, frame, msgId);
        }
    }
}

void KcpServerNetworkInterface::SessionSend(ClientData& client, ByteView frame, int32_t msgId) {
    if (client.willClose) {
        return;
    }
    if (FlowConv && msgId != ToMsgId(MSGID::MSG_P2C_RespServerFlowData)) {
        upTotalSize_ += static_cast<int32_t>(frame.size());
    }
    if (frame.size() > PieceSize()) {
        LogService::LogError("服务器拆包:length{}", frame.size());
    }
    client.unsent.insert(client.unsent.end(), frame.begin(), frame.end());
    if (client.unsent.size() >= PieceSize()) {
        HandOver(client);
    }
}

// A client reads its messages as one stream of bytes, however they are cut, and so joins the pieces of a long frame
// again and takes many short ones from one message. The score of frames that each client is sent between two flushes
// cost KCP a message, a fragment and a segment head of 24 bytes each, and the client as many acknowledgements, and
// the last fragment of each message made a datagram of its own. Handed over as one message just before the flush
// that sends them, they cost one, and every datagram of the flush but the last is full.
void KcpServerNetworkInterface::HandOver(ClientData& client) {
    const size_t pieceSize = PieceSize();
    for (ByteView rest = client.unsent; !rest.empty(); rest = rest.subspan(std::min(pieceSize, rest.size()))) {
        SendOrLog(client.kcp, rest.first(std::min(pieceSize, rest.size())));
    }
    client.unsent.clear();
    // A joiner's snapshot passes through in long runs; only a step's worth of small frames is worth keeping room for.
    if (client.unsent.capacity() > kKeptUnsent) {
        client.unsent = Bytes();
    }
}

void KcpServerNetworkInterface::OutPut(uint32_t conv, ByteView segments) {
    ClientData* const found = clientMap_.Find(conv);
    if (found == nullptr) {
        LogService::LogError("Kcp_output  not hav kcp");
        return;
    }
    ClientData& client = *found;
    // The head that `MakeDatagram` would give it, written straight into the batch.
    const auto kind = static_cast<uint8_t>(KcpProtocalType::kMsg);
    const auto length = ByteConvert::GetBytes(static_cast<int16_t>(segments.size()));
    ++client.sendCount;
    client.sendLength += std::ssize(segments) + 1 + std::ssize(length);
    if (socket_) {
        outgoing_.Add(client.point, {ByteView(&kind, 1), length, segments});
    }
}

void KcpServerNetworkInterface::SendDatagram(ByteView datagram, const EndPoint& target) {
    if (socket_) {
        outgoing_.Add(target, {datagram});
    }
}

void KcpServerNetworkInterface::SendQueuedDatagrams() {
    try {
        if (socket_) {
            socket_->Send(outgoing_);
        }
    } catch (const std::system_error& error) {
        LogService::Log("########   {}", error.what());
    }
    outgoing_.Clear();
}

std::optional<uint16_t> KcpServerNetworkInterface::LocalPort() const {
    return socket_ ? std::optional(socket_->LocalEndPoint().port) : std::nullopt;
}

std::optional<EndPoint> KcpServerNetworkInterface::PeerOf(uint32_t conv) const {
    const ClientData* client = clientMap_.Find(conv);
    return client != nullptr ? std::optional(client->point) : std::nullopt;
}

void KcpServerNetworkInterface::ShowWaitSend(float serverDeltaTime) const {
    for (const auto& [id, client] : clientMap_) {
        LogService::Log("uid={} ws={} sc={} sl={} oc={} ol={} dt={} t={}", id, client.kcp.WaitingToSend(),
                        client.sendCount, client.sendLength, client.oriScount, client.oriSlength, serverDeltaTime,
                        static_cast<float>(Clock::RealTime()));
    }
}

}  // namespace qv
