/*
 * Runs one TCP connection on two threads that `Connect` starts. The reading thread goes through
 * `Run`: it connects, shakes hands if TLS is wanted, reports success, then cuts the received bytes
 * into packages until the stream ends. `SendMessage` only queues a finished frame, which the
 * writing thread takes up in `Write`. The queue is shared under `outgoingMutex_`, and `connected_`
 * tells both sides whether frames are accepted. `Stop` ends both threads before it drops what they
 * use, and must therefore never run on either of them.
 */
#include "net/room/tcp/tcp_network_interface.h"

#include "core/runtime/log_service.h"
#include "net/room/tcp/package_reader.h"
#include "net/room/tcp/tls_channel.h"

namespace qv {
namespace {

constexpr size_t kMaxRead = 1 << 20;
constexpr std::chrono::seconds kCloseTimeout{1};

}  // namespace

TcpNetworkInterface::TcpNetworkInterface(int port, std::string ip, std::optional<std::filesystem::path> tlsAuthorities)
    : serverPort_(port), serverIP_(std::move(ip)), tlsAuthorities_(std::move(tlsAuthorities)) {}

TcpNetworkInterface::~TcpNetworkInterface() {
    // The threads hold `this`, and joining them without shutting the socket down could wait on a
    // blocked read. Nothing is reported here.
    Stop();
}

void TcpNetworkInterface::Connect() {
    if (connected_) {
        return;
    }
    // An earlier attempt that failed or was cut off leaves its threads, socket and TLS state in
    // place, and one still under way is cancelled here.
    Stop();
    const std::vector<EndPoint> addresses = EndPoint::Resolve(serverIP_, serverPort_);
    if (addresses.empty()) {
        LogService::LogError("TcpNetworkSession.ConnectServer host invalid !");
        Report(ConnectStatus::ConnectFailed);
        return;
    }
    try {
        socket_.emplace(addresses.front().family);
        writer_ = std::jthread([this](const std::stop_token& stop) { Write(stop); });
        reader_ = std::jthread([this, remote = addresses.front()](const std::stop_token& stop) { Run(remote, stop); });
    } catch (const std::system_error& error) {
        LogService::LogError("TcpNetworkSession.ConnectServer Exception:{}", error.what());
        // Starting a thread can throw after the socket, or the writer too, already exists, so
        // everything is torn down. The session hears `Closed` first and then `ConnectFailed`.
        Close();
        Report(ConnectStatus::ConnectFailed);
    }
}

void TcpNetworkInterface::Close() {
    if (connected_) {
        LogService::Log("TcpNetworkSession.Close!!");
    }
    Stop();
    Report(ConnectStatus::Closed);
}

void TcpNetworkInterface::Stop() {
    {
        std::unique_lock lock(outgoingMutex_);
        // A frame leaves the queue only after its send has returned or failed, so an empty queue
        // means that none is still in the writer's hands. With nothing queued this returns at
        // once.
        outgoingChanged_.wait_for(lock, kCloseTimeout, [this] { return outgoing_.empty(); });
    }
    // The stop request comes before the shutdown, so that the reader, once woken, sees that the
    // end was asked for and does not report a lost connection.
    reader_.request_stop();
    if (socket_) {
        socket_->Shutdown();
    }
    // Assigning an empty `jthread` requests a stop and joins. Both threads must be gone before the
    // socket and the TLS state they use are reset, and before the queue is cleared without its
    // lock.
    reader_ = {};
    writer_ = {};
    connected_ = false;
    socket_.reset();
    tls_.reset();
    // Frames that missed the timeout are dropped here, or they would go out on the next
    // connection.
    outgoing_.clear();
}

void TcpNetworkInterface::SendMessage(int32_t msgID, ByteView body) {
    if (!connected_) {
        LogService::LogError("TcpNetworkSession.WriteMessage client.connected----->>false");
        return;
    }
    // The frame is compressed before the lock is taken, so the writer is not held up meanwhile.
    Bytes frame = MakeCompressedFrame(FrameCodec::Zlib, msgID, body);
    const std::scoped_lock lock(outgoingMutex_);
    outgoing_.push_back(std::move(frame));
    outgoingChanged_.notify_all();
}

void TcpNetworkInterface::Run(const EndPoint& remote, const std::stop_token& stop) {
    if (!OnConnect(remote, stop)) {
        return;
    }
    Bytes early;
    if (tlsAuthorities_) {
        try {
            early = ShakeHands();
        } catch (const std::exception& error) {
            if (!stop.stop_requested()) {
                LogService::LogWarning("TcpNetworkSession.OnConnect TLS failed: {}", error.what());
                socket_->Shutdown();
                Report(ConnectStatus::ConnectFailed);
            }
            return;
        }
    }
    if (stop.stop_requested()) return;
    LogService::Log("TcpNetworkSession.OnConnect Success!!");
    // Set only after the handshake: until then `SendMessage` refuses frames, so the writer has
    // none to send and does not look at `tls_` while this thread is creating it.
    connected_ = true;
    Report(ConnectStatus::ConnectSuccessed);
    // Holds for a read that returns 0, the orderly end of the stream; an exception replaces both
    // values.
    DisType type = DisType::Disconnect;
    std::string text = "bytesRead < 1";
    try {
        ReadUntilEnd(std::move(early));
    } catch (const std::exception& error) {
        type = DisType::Exception;
        text = error.what();
    }
    // After a requested stop the thread ends silently, as `Close` makes its own report.
    if (!stop.stop_requested()) {
        OnDisconnected(type, text);
    }
}

bool TcpNetworkInterface::OnConnect(const EndPoint& remote, const std::stop_token& stop) {
    try {
        socket_->Connect(remote, stop);
    } catch (const std::system_error&) {
        if (!stop.stop_requested()) {
            LogService::LogWarning("TcpNetworkSession.OnConnect Failed!!");
            Report(ConnectStatus::ConnectFailed);
        }
        return false;
    }
    // A shutdown that came before the connection existed would not end the reading.
    if (stop.stop_requested()) {
        return false;
    }
    return true;
}

Bytes TcpNetworkInterface::ShakeHands() {
    tls_ = std::make_unique<TlsChannel>(serverIP_, *tlsAuthorities_);
    SendRaw(tls_->Start());
    Bytes buffer(kMaxRead);
    Bytes early;
    // Each round feeds what arrived to the channel and sends its answer, including the one
    // produced by the round that completes the handshake.
    while (!tls_->IsReady()) {
        const size_t count = socket_->Receive(buffer);
        if (count == 0) throw std::runtime_error("the peer ended the connection during the TLS handshake");
        Bytes reply;
        Bytes plain = tls_->Open(ByteView(buffer).first(count), reply);
        SendRaw(reply);
        // The read that ends the handshake may already hold the start of the peer's frames. They
        // are kept for `ReadUntilEnd`, since dropping them would leave the frame stream cut at its
        // start.
        early.insert(early.end(), plain.begin(), plain.end());
    }
    return early;
}

void TcpNetworkInterface::SendRaw(ByteView bytes) {
    if (bytes.empty()) return;
    const std::scoped_lock lock(sendMutex_);
    socket_->Send(bytes);
}

void TcpNetworkInterface::ReadUntilEnd(Bytes early) {
    // One frame reader serves the whole connection, because TCP keeps no frame boundaries and a
    // read may end in the middle of a frame.
    PackageReader frames(FrameCodec::Zlib, kMaxMessageLength, "TcpNetworkSession.OnReceive",
                         [this](Package package) { Report(std::move(package)); });
    if (!early.empty()) frames.Process(early);
    Bytes buffer(kMaxRead);
    while (const size_t count = socket_->Receive(buffer)) {
        if (!tls_) {
            frames.Process(ByteView(buffer).first(count));
            continue;
        }
        Bytes reply;
        const Bytes plain = tls_->Open(ByteView(buffer).first(count), reply);
        SendRaw(reply);
        frames.Process(plain);
    }
}

// Runs on the reading thread, which cannot join itself, so it only shuts the socket down and
// leaves the resetting to the next `Stop`.
void TcpNetworkInterface::OnDisconnected(DisType type, std::string_view text) {
    connected_ = false;
    socket_->Shutdown();
    Report(ConnectStatus::Closed);
    LogService::LogWarning("TcpNetworkSession.OnDisconnected was closed by the server:>{} Distype:>{}", text,
                           ToString(type));
    Report(ConnectStatus::Disconnected);
}

void TcpNetworkInterface::Write(const std::stop_token& stop) {
    std::unique_lock lock(outgoingMutex_);
    // On a stop request the wait still returns true if frames are queued, hence the second test.
    while (outgoingChanged_.wait(lock, stop, [this] { return !outgoing_.empty(); }) && !stop.stop_requested()) {
        // Only the contents are moved out. The emptied entry stays at the front to show `Stop`
        // that a send is under way, and the lock is released so that `SendMessage` can append
        // during it.
        const Bytes frame = std::move(outgoing_.front());
        lock.unlock();
        try {
            if (tls_) {
                SendRaw(tls_->Seal(frame));
            } else {
                SendRaw(frame);
            }
        } catch (const std::exception& error) {
            // The reader notices the broken connection.
            LogService::LogError("TcpNetworkSession.OnWrite {}", error.what());
        }
        lock.lock();
        // Popped even after a failed send, so that `Stop` does not wait for a frame that cannot
        // leave. The notification is what wakes `Stop`.
        outgoing_.pop_front();
        outgoingChanged_.notify_all();
    }
}

}  // namespace qv
