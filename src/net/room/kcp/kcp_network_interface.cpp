/*
 * Runs the client's side of a KCP link over UDP: handshake, heartbeats, traffic and the handling
 * of a drop. Senders put frames in `kcpMsgList_`; a pass of `SocketUpdate`, on its own thread or
 * the caller's, moves them into KCP, reads what the server sent and hands finished packages to
 * `Report`. A failure in a pass closes the link and leaves a `Drop`, which the next `Update` logs
 * and shows through the hooks. `linkMutex_` covers a whole pass and `queueMutex_` only the queue
 * and the drop; where both are needed, `linkMutex_` is taken first.
 */
#include "net/room/kcp/kcp_network_interface.h"

#include <utility>

#include "core/helpers/sampler.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/base/console.h"
#include "engine/base/decode_error.h"
#include "engine/base/text.h"
#include "net/protocol/records/message_id.h"
#include "net/room/kcp/kcp_link.h"

namespace qv {
namespace {

constexpr std::chrono::milliseconds kPassPeriod{10};
constexpr uint32_t kSynPeriodMs = 500;
constexpr uint32_t kConnectLimitMs = 30'000;
constexpr size_t kHeartBeatReplySize = 3;
constexpr std::string_view kConnectionLostTitle = "ERROR_CODE_02";
// Also serves as a key: `PlayerReason` and `ShowDrop` compare a drop's message with this text to
// tell an ended server from a lost network.
constexpr const char* kNobodyListens = "nothing listens at the room server's address any more";
/// The drop's message, for the log and the analytics point, when a reset comes: what a server that took the address of
/// one that has ended answers a connection that it never made.
constexpr const char* kServerForgot = "超时重新连接";

/// What the player reads: the reason of the drop, with its developer's details, goes to the log.
std::string_view PlayerReason(std::string_view message) {
    if (message == kNobodyListens || message == kServerForgot) {
        return "The game's server has stopped, so the game has ended.";
    }
    return "The connection to the game's server was lost. Check the network and enter the game again.";
}

/// The room server's host says that no process has its port: it has ended, and no time-out need be waited for.
bool IsRefusal(const std::system_error& error) {
    return error.code() == std::errc::connection_refused;
}

}  // namespace

KcpNetworkInterface::KcpNetworkInterface(int port, std::string ip, SessionHooks hooks, Driver driver)
    : serverPort_(port), serverIP_(std::move(ip)), hooks_(std::move(hooks)), driver_(driver) {}

KcpNetworkInterface::~KcpNetworkInterface() {
    Cleanup();
}

// Does nothing while connected, but a handshake still under way is abandoned and begun anew.
void KcpNetworkInterface::Connect() {
    if (Valid()) {
        return;
    }
    // Joins the old socket thread before a new one can start, and discards frames left by a
    // dropped connection, since there is no KCP to take them.
    Cleanup();
    hooks_.recordPoint("ea_172", {});
    ConnectServer();
    if (SocketValid() && driver_ == Driver::OwnThread) {
        StartThread();
    }
}

void KcpNetworkInterface::ConnectServer() {
    // The lookup may block, so it runs before `linkMutex_` is taken.
    const std::vector<EndPoint> addresses = EndPoint::Resolve(serverIP_, serverPort_);
    if (addresses.empty()) {
        LogService::LogError("host invalid");
        return;
    }
    const std::scoped_lock lock(linkMutex_);
    remoteEndPoint_ = addresses.front();
    // Computed once per connection, so that repeated handshakes carry the same value.
    guidHash_ = static_cast<int32_t>(std::hash<std::string>()(hooks_.playerGuid()));
    // Both start afresh: the beginning of a frame left from the last connection must not be joined
    // to the new stream.
    heartbeat_ = {};
    frames_ = {};
    AverageHeartBeatTime = 0;
    AppConst().SocketThreadNeedSleep = false;
    try {
        socket_.emplace(remoteEndPoint_.family);
        socket_->SetSendBufferSize(AppConst().SockSendBufferLen);
        socket_->SetReceiveBufferSize(AppConst().SockRecvBufferLen);
        socket_->Connect(remoteEndPoint_);
    } catch (const std::system_error& error) {
        LogService::LogError("[Network] ConnectServer ={}", error.what());
        OnDisconnected(DisType::Exception, error.what());
        return;
    }
    // The order matters. `ConnectSyn` reads the time since `startTime_`, and if its send fails it
    // sets the state to `Closed`; setting `Connecting` afterwards would leave an open state
    // without a socket.
    startTime_ = ClientNow();
    state_ = State::Connecting;
    ConnectSyn();
}

void KcpNetworkInterface::StartThread() {
    LogService::Log("###########################   SocketThead.Start");
    socketThread_ = std::jthread([this](const std::stop_token& stop) {
        // A drop or `Close` ends the loop through the state, without a stop request; the finished
        // thread is joined in the next `Cleanup`.
        while (!stop.stop_requested() && SocketValid()) {
            SocketUpdate();
            ++socketPasses_;
            std::this_thread::sleep_for(kPassPeriod);
        }
        LogService::Log("#####################   SocketUpdate Exit!!!!!");
    });
}

void KcpNetworkInterface::Close() {
    const std::scoped_lock lock(linkMutex_);
    // Closing and clearing the drop under one hold of `linkMutex_` keeps a pass from recording
    // another drop between them. Frames still queued are not sent.
    CloseLink();
    // Its owner has ended it, as on a kick: a reset that crossed the kick on its way tells the player nothing.
    const std::scoped_lock queueLock(queueMutex_);
    drop_.reset();
}

void KcpNetworkInterface::Cleanup() {
    // Assigning an empty `jthread` requests a stop and joins. This must precede the lock, because
    // a pass needs `linkMutex_` to finish, and must not run on the socket thread, which would wait
    // for itself.
    socketThread_ = {};
    const std::scoped_lock lock(linkMutex_);
    // The last frame queued is usually the request to leave the room.
    SendQueued(true);
    CloseLink();
}

void KcpNetworkInterface::Update(float deltaTime) {
    if (hooks_.isGetFlow()) {
        sinceFlowReport_ += deltaTime;
        // The remainder is not carried over: with steps of 0.4 s the sum reaches 1.2 at the third
        // call, the report goes out and counting restarts from 0.
        if (std::chrono::duration<float>(sinceFlowReport_) >= kFlowReportPeriod) {
            sinceFlowReport_ = 0;
            // `exchange` reads and clears in one step, so bytes that another thread adds meanwhile
            // fall into the next period.
            QVSampler::SetClientSamplerData(upTotalSize_.exchange(0), downTotalSize_.exchange(0));
        }
    }
    ShowDrop();
}

void KcpNetworkInterface::SendFlowMsg() const {
    QVSampler::SetClientSamplerData(upTotalSize_, downTotalSize_);
}

void KcpNetworkInterface::ShowDrop() {
    std::unique_lock lock(queueMutex_);
    const std::optional<Drop> drop = std::exchange(drop_, std::nullopt);
    // Released before the hooks run, since one that sends or closes takes this mutex itself.
    lock.unlock();
    if (drop) {
        const std::string type(ToString(drop->type));
        hooks_.recordPoint("ea_173", {type, drop->message});
        LogService::LogWarning("[OnDisconnected] {} msg={}", type, drop->message);
        if (drop->message == kNobodyListens || drop->message == kServerForgot) hooks_.serverGone();
        hooks_.quitDialogue(kConnectionLostTitle, std::string(PlayerReason(drop->message)));
    }
}

void KcpNetworkInterface::SendMessage(int32_t msgID, ByteView body) {
    SessionSend(MakeSessionFrame(msgID, body), msgID);
}

void KcpNetworkInterface::SessionSend(Bytes frame, int32_t msgId) {
    if (!Valid()) {
        LogService::LogWarning("KcpNetworkSession.SessionSend socket isn't connected");
        return;
    }
    if (hooks_.isGetFlow() && msgId != ToMsgId(proto::MSGID::MSG_C2P_ReqServerFlowData)) {
        upTotalSize_ += static_cast<int32_t>(frame.size());
    }
    // Takes only the queue's mutex, so a sender need not wait for a pass to end.
    const std::scoped_lock lock(queueMutex_);
    kcpMsgList_.push_back(std::move(frame));
}

// `Recv` precedes `RepeatHandshake`, so an answer already waiting prevents a needless repeat or a
// time-out. `SendQueued` comes last, so that KCP's update sees what has just arrived.
void KcpNetworkInterface::SocketUpdate() {
    const std::scoped_lock lock(linkMutex_);
    SendUDPHeartBeat();
    Recv();
    RepeatHandshake();
    SendQueued(false);
}

uint32_t KcpNetworkInterface::ConnectionTime() const {
    // Wraps after about 49.7 days; differences of two readings stay right across the wrap because
    // they are unsigned.
    return static_cast<uint32_t>(ClientNow() - startTime_);
}

void KcpNetworkInterface::ConnectSyn() {
    LogService::Log("发送了握手消息：{}", remoteEndPoint_.ToString());
    lastSynTime_ = ConnectionTime();
    try {
        socket_->Send(MakeDatagram(KcpProtocalType::kSyn, {}, guidHash_, int16_t{0}), remoteEndPoint_);
    } catch (const std::system_error& error) {
        LogService::LogError("====> ConnectSyn exception!");
        OnDisconnected(DisType::Exception, error.what());
    }
}

void KcpNetworkInterface::RepeatHandshake() {
    if (state_ != State::Connecting) {
        return;
    }
    // Measured from the first handshake, whereas the repeats are measured from the latest one.
    if (ConnectionTime() > kConnectLimitMs) {
        constexpr const char* kTimedOut = "重连超时，没有连接上";
        LogService::Log(kTimedOut);
        OnDisconnected(DisType::Exception, kTimedOut);
    } else if (ConnectionTime() - lastSynTime_ >= kSynPeriodMs) {
        ConnectSyn();
    }
}

void KcpNetworkInterface::SendUDPHeartBeat() {
    if (!Valid() || hooks_.isBackGround()) {
        return;
    }
    if (const std::optional<uint16_t> index = heartbeat_.Beat(ClientNow())) {
        try {
            socket_->Send(MakeDatagram(KcpProtocalType::kHat, {}, remoteConnectID_, *index), remoteEndPoint_);
        } catch (const std::system_error& error) {
            LogService::LogError(error.what());
            // Other send errors are only logged and the connection lives on; a refusal ends it at
            // once.
            if (IsRefusal(error)) OnDisconnected(DisType::Exception, kNobodyListens);
        }
    }
}

void KcpNetworkInterface::Recv() {
    // `socket_` is tested in each round because handling a datagram may close the link.
    for (int taken = 0; taken < kMaxDatagramsPerPass && socket_; ++taken) {
        std::optional<UdpSocket::Datagram> datagram;
        try {
            datagram = socket_->Receive(receiveBuffer_);
        } catch (const std::system_error& error) {
            LogService::LogError("ipEndPoint{} {}", remoteEndPoint_.ToString(), error.what());
            if (IsRefusal(error)) return OnDisconnected(DisType::Exception, kNobodyListens);
        }
        // Also reached after a receive error other than a refusal: the pass stops reading, but the
        // link stays open.
        if (!datagram) {
            return;
        }
        if (datagram->source != remoteEndPoint_) {
            continue;
        }
        AppConst().TestSocketCount += std::ssize(datagram->bytes);
        // Runs with `linkMutex_` held, so this hook must not call `Close`, which would lock it
        // again.
        hooks_.onDatagram();
        try {
            OnRead(datagram->bytes);
        } catch (const std::exception& error) {
            LogService::LogError("====> OnRead exception!");
            // A datagram that cannot be decoded ends the connection. `receiveBuffer_` outlives the
            // link, and the message is built before the link closes.
            OnDisconnected(DisType::Exception, fmt::format("{} length={}", error.what(), datagram->bytes.size()));
        }
    }
}

void KcpNetworkInterface::OnRead(ByteView datagram) {
    if (datagram.empty()) {
        return;
    }
    switch (static_cast<KcpProtocalType>(datagram.front())) {
        case KcpProtocalType::kAck: OnAck(datagram); break;
        case KcpProtocalType::kMsg: HandleRecv(datagram); break;
        case KcpProtocalType::kRst:
            LogService::Log("====> KRST disconnect!");
            OnDisconnected(DisType::Disconnect, kServerForgot);
            break;
        case KcpProtocalType::kHat: OnHeartBeatReply(datagram); break;
        default: break;
    }
}

void KcpNetworkInterface::OnAck(ByteView datagram) {
    if (datagram.size() < kAckSize) {
        console::Error("ack 长度={}", datagram.size());
        return;
    }
    // The id is the last four of the seven bytes, at offset 7 - 4 = 3, behind the kind and an i16.
    const auto id = ByteConvert::Load<uint32_t>(&datagram[kAckSize - sizeof(uint32_t)]);
    LogService::Log("remoteConId:{}", id);
    // Repeated handshakes can bring several answers. Only the first counts; a later one would
    // replace `kcp_` and lose its state.
    if (state_ == State::Connecting) {
        remoteConnectID_ = id;
        kcp_.emplace(id, RoomClientKcpSettings(), [this](ByteView segments) { OutPut(segments); });
        state_ = State::Connected;
        Report(ConnectStatus::ConnectSuccessed);
    }
}

void KcpNetworkInterface::OnHeartBeatReply(ByteView datagram) {
    if (datagram.size() < kHeartBeatReplySize) {
        // `Recv` turns this into a drop, unlike a short `kAck` or `kMsg`, which is logged and
        // ignored.
        throw DecodeError("heartbeat reply without an index");
    }
    if (heartbeat_.Reply(ByteConvert::Load<uint16_t>(&datagram[1]), ClientNow())) {
        CurrentHeartBeatTime = heartbeat_.Current();
        AverageHeartBeatTime = heartbeat_.Average();
    }
}

void KcpNetworkInterface::HandleRecv(ByteView datagram) {
    if (datagram.size() < kServerMsgHeadSize) {
        console::Error("kMsg 长度={}", datagram.size());
        return;
    }
    if (!kcp_) {
        console::Error("kcp 没有初始化");
        return;
    }
    kcp_->Input(datagram.subspan(kServerMsgHeadSize), ConnectionTime());
    while (const std::optional<Bytes> message = kcp_->Receive()) {
        if (message->empty()) {
            LogService::Log("接收数据 error={}", 0);
            continue;
        }
        AppConst().TestKcpCount += std::ssize(*message);
        // A message may complete no frame, one or several; `frames_` keeps an unfinished one for
        // the next message.
        frames_.Process(*message, [this](Package package) {
            if (hooks_.isGetFlow() && package.msgId != ToMsgId(proto::MSGID::MSG_P2C_RespServerFlowData)) {
                // Counted before the package is moved away; a body of 100 bytes counts as 103.
                downTotalSize_ += static_cast<int32_t>(package.data.size() + kServerMsgHeadSize);
            }
            Report(std::move(package));
        });
    }
}

void KcpNetworkInterface::SendQueued(bool flushNow) {
    std::unique_lock lock(queueMutex_);
    const std::vector<Bytes> frames = std::exchange(kcpMsgList_, {});
    // Senders need not wait for KCP, and `OnDisconnected` below locks this mutex again.
    lock.unlock();
    if (!kcp_) {
        if (!frames.empty()) {
            LogService::LogError("[Network] KcpNetworkInterface.kcpKcpSend() isConnected.False");
        }
        return;
    }
    socketException_ = false;
    try {
        for (const Bytes& frame : frames) {
            SendOrLog(*kcp_, frame);
        }
        // `Cleanup` has no later pass to rely on, so it flushes now; an ordinary pass lets KCP
        // keep to its interval.
        if (flushNow) {
            kcp_->Flush(ConnectionTime());
        } else {
            kcp_->Update(ConnectionTime());
        }
    } catch (const std::exception& error) {
        LogService::LogError("KcpUpdate={}", error.what());
        socketException_ = true;
    }
    // `OutPut` runs inside a call on `kcp_`, so it only sets the flag. Closing the link there
    // would destroy the KCP object while it is still working.
    if (socketException_) {
        LogService::LogError("====> SocketUpdate socketException exception!");
        OnDisconnected(DisType::Exception, "Socket connect status : False");
    }
}

void KcpNetworkInterface::OutPut(ByteView segments) {
    // After one failed send, the rest of this pass's output is dropped.
    if (socketException_) {
        LogService::LogError("[Network] OutPut mSocket send expection");
        return;
    }
    try {
        socket_->Send(MakeDatagram(KcpProtocalType::kMsg, segments, remoteConnectID_), remoteEndPoint_);
    } catch (const std::system_error& error) {
        socketException_ = true;
        LogService::LogError("[Network] KcpNetworkInterface.OutPut() {}", error.what());
    }
}

// Needs `linkMutex_` held and `queueMutex_` free. There is one slot, so a later drop replaces one
// not yet shown.
void KcpNetworkInterface::OnDisconnected(DisType type, std::string message) {
    CloseLink();
    const std::scoped_lock lock(queueMutex_);
    drop_ = Drop{type, std::move(message)};
}

void KcpNetworkInterface::CloseLink() {
    if (kcp_) {
        LogService::Log("SocketClientConnected. ={}", BoolText(!socketException_));
    }
    // Set first, so that threads which test `Valid` without a lock stop queueing before KCP and
    // the socket go. Closing a closed link changes nothing.
    state_ = State::Closed;
    kcp_.reset();
    socket_.reset();
}

}  // namespace qv
