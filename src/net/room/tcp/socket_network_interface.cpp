/*
 * Runs one client connection over TCP. Connect starts a thread that makes the connection and
 * reports a ConnectState event; UpdateConnectState judges it and, on success, creates the reader,
 * receiver and sender. From then on Update feeds received bytes to the reader, and SendMessage
 * queues frames for the sender. The worker threads only raise `ended_`, and Update does the
 * tearing down, because Cleanup joins those threads. Connect, Close, Update and the destructor all
 * tear down through Cleanup.
 */
#include "net/room/tcp/socket_network_interface.h"

#include <stdexcept>

#include "core/helpers/digest.h"
#include "core/runtime/log_service.h"
#include "engine/base/decode_error.h"

namespace qv {

SocketNetworkInterface::SocketNetworkInterface(int port, std::string ip)
    : serverPort_(port), serverIP_(std::move(ip)) {}

SocketNetworkInterface::~SocketNetworkInterface() {
    LogService::Log("NetworkInterface::~NetworkInterface(), destructed!!!");
    // The threads report through this object, so they must have ended before its members go.
    Cleanup();
}

void SocketNetworkInterface::Connect() {
    if (Valid()) {
        throw std::logic_error("Have already connected!");
    }
    // Clears what an unfinished or failed attempt left behind.
    Cleanup();
    const std::vector<EndPoint> addresses = EndPoint::Resolve(serverIP_, serverPort_);
    if (addresses.empty()) {
        throw std::runtime_error(fmt::format("no address for {}:{}", serverIP_, serverPort_));
    }
    // Shared with the thread and its event. While an event holds the state, its address cannot be
    // reused, so UpdateConnectState can tell attempts apart by address.
    attempt_ = std::make_shared<ConnectState>(ConnectState{addresses.front()});
    LogService::Log("SocketNetworkSession.SendConnect() connect to {} ...", attempt_->remote.ToString());
    socket_.emplace(attempt_->remote.family);
    // Set before connecting, because TCP settles its window scaling during the handshake.
    socket_->SetReceiveBufferSize(PacketReceiver::RECV_BUFFER_MAX);
    socket_->SetSendBufferSize(PacketSender::SEND_BUFFER_MAX);
    connector_ = std::jthread([this, state = attempt_](const std::stop_token& stop) { AsyncConnect(state, stop); });
}

void SocketNetworkInterface::AsyncConnect(const std::shared_ptr<ConnectState>& state, const std::stop_token& stop) {
    const std::string remote = state->remote.ToString();
    LogService::Log("NetWorkInterface::AsyncConnect(), will connect to '{}' ...", remote);
    try {
        socket_->Connect(state->remote, stop);
    } catch (const std::system_error& error) {
        // Written before the report, which is what hands the state over. An empty text stands for
        // success.
        state->error = error.what();
        LogService::LogError("NetWorkInterface::AsyncConnect(), connect to '{}' fault! error = '{}'", remote,
                             state->error);
    }
    LogService::Log("NetWorkInterface::AsyncConnectCB(), connect to '{}' finish. error = '{}'", remote, state->error);
    Report(Package::Event(ConnectStatus::ConnectState, state));
}

void SocketNetworkInterface::UpdateConnectState(const ConnectState& connectData) {
    // An attempt that was given up must not decide about a later one.
    if (&connectData != attempt_.get()) {
        return;
    }
    const EndPoint remote = connectData.remote;
    // A connection that the peer has dropped already fails the attempt here.
    if (!connectData.error.empty() || !socket_->IsConnected()) {
        LogService::LogError("NetworkInterface::UpdateConnectState(), connect error! ip: {}, err: {}",
                             remote.ToString(), connectData.error);
        // Comes before the report, so that the old socket is already gone when the failure is
        // heard of.
        Cleanup();
        Report(ConnectStatus::ConnectFailed);
        return;
    }
    LogService::Log("NetworkInterface::UpdateConnectState(), connect to {} is success!", remote.ToString());
    // Reset before the workers start; afterwards it could wipe out an end that they have just
    // signalled.
    ended_ = false;
    // A fresh reader, without the half-gathered frame of an earlier connection.
    reader_.emplace(FrameCodec::Lz4, PACKET_BUFFER_MAX, "PackageReader.Process",
                    [this](Package package) { Report(std::move(package)); });
    const auto onEnded = [this] { ended_ = true; };
    receiver_.emplace(*socket_, remote, onEnded, [this](Package package) { Report(std::move(package)); });
    sender_.emplace(*socket_, remote, onEnded);
    Report(ConnectStatus::ConnectSuccessed);
}

void SocketNetworkInterface::Update(float) {
    if (!receiver_) {
        return;
    }
    // Read first, so that the peer's last messages are delivered before its going.
    bool ended = ended_;
    try {
        // The receiving thread commits its last bytes before it raises `ended_`, so if it had
        // raised the flag by the read above, this call sees them all. If it raises it later, the
        // next Update deals with it.
        receiver_->Process(*reader_);
    } catch (const DecodeError& error) {
        LogService::LogError("PackageReader.Process {}", error.what());
        // After a wrong length the start of the next frame is unknown, so the connection is given
        // up.
        ended = true;
    }
    if (ended) {
        Cleanup();
    }
}

void SocketNetworkInterface::SendMessage(int32_t msgID, ByteView body) {
    if (!Valid()) {
        LogService::LogWarning("PacketSender::AsyncSend(): network interface invalid!");
        return;
    }
    const std::optional<Bytes> compressed = CompressPayload(FrameCodec::Lz4, msgID, body);
    const ByteView payload = compressed ? *compressed : body;
    // The frame is built in the one stream, which refuses a payload that does not fit behind the head.
    socketStream_.Clear();
    // The same layout as in MakeCompressedFrame: message number, checksum of the payload as sent,
    // length of the body, length of the payload. Equal lengths mark an uncompressed one.
    socketStream_.WriteInt32(msgID);
    socketStream_.WriteUint32(Crc32(payload));
    socketStream_.WriteUint32(static_cast<uint32_t>(body.size()));
    socketStream_.WriteUint32(static_cast<uint32_t>(payload.size()));
    if (!socketStream_.WriteBytes(payload)) {
        return;
    }
    // Only the part written so far is sent. When the ring lacks room, the sender logs it and the
    // message is dropped.
    sender_->Send(socketStream_.Data().first(socketStream_.wpos()));
}

void SocketNetworkInterface::Close() {
    if (Valid()) {
        // Reported before the cleanup, after which it could no longer be told whether there was a
        // connection.
        Report(ConnectStatus::Closed);
    }
    Cleanup();
}

// Can be called in any state, also twice in a row. The order matters: the threads use `socket_` by
// reference, so each must have ended before the socket is destroyed.
void SocketNetworkInterface::Cleanup() {
    // Assigning an empty thread requests a stop and joins the old one. A pending Connect notices
    // within about 20 ms, and the event it still reports is ignored as belonging to an old
    // attempt.
    connector_ = {};
    if (Valid()) {
        LogService::Log("NetworkInterface::Cleanup(), close socket from '{}'", attempt_->remote.ToString());
    }
    if (receiver_) {
        socket_->SetZeroLinger();
        // Wakes both workers from their unlimited waits on the socket; without it the resets below
        // could join a thread that never ends.
        socket_->Shutdown();
        // The receiving worker ends on the closed socket and reports `Disconnected` itself.
        receiver_.reset();
        sender_.reset();
    }
    socket_.reset();
    attempt_.reset();
}

}  // namespace qv
