#pragma once

#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/room/network_interface.h"
#include "net/room/session_hooks.h"

namespace qv {

enum class SessionType : int32_t { TCP = 0, KCP = 1, SOCKET = 2 };

/// One connection to a server. It queues what its transport reports from any thread and hands it to the owner's
/// callbacks on the main thread. It never reconnects by itself.
class NetworkSession {
public:
    using OnConnected = std::function<void(bool success)>;
    using OnDisConnected = std::function<void()>;
    using OnRecData = std::function<void(int32_t msgId, Bytes body)>;

    /// The callbacks may close or connect the session, but not destroy it.
    void Init(OnConnected onConnected, OnDisConnected onDisConnected, OnRecData onRecData, SessionType sessionType);
    /// Replaces the transport by a new one and connects that. What the old one reported is forgotten.
    void Connect(const std::string& ip, int port);
    /// Connects the same transport again.
    void ReConnect();
    /// Once per frame: serves a socket that the caller drives, then hands on at most `AppConst().MaxExceCount`
    /// packages, each returned to `PackagePool` afterwards. A callback that throws fails alone.
    void Update(float deltaTime);

    /// While the transport is still connecting, the message waits, and leaves once it has connected, after what the
    /// connection callback sends. Otherwise, and while `permitSend` is off, a message that cannot leave is dropped.
    /// Always true: a dropped message is not reported.
    bool SendData(int32_t msgId, ByteView body);
    /// Sends bytes that are a whole session frame already, whatever `permitSend` says. KCP only.
    void SendKcpData(Bytes frame);

    /// Ends the transport. What was sent before still gets one chance to leave.
    void Cleanup();
    void Close() { Cleanup(); }

    /// The transport's `SocketPasses`, 0 before the first connection.
    uint64_t SocketPasses() const { return client_ ? client_->SocketPasses() : 0; }

    size_t GetEventsCount() const;
    void ClearEvents();

    /// Any thread may change it.
    std::atomic<bool> permitSend = true;
    /// Set before `Connect`.
    SessionHooks hooks;
    /// Set before `Connect`: a TCP transport over TLS, trusting the authorities of this PEM file, or the system's when
    /// the path is empty.
    std::optional<std::filesystem::path> tlsAuthorities;
    /// Set before `Connect`: a KCP transport whose socket `Update` serves on the caller's thread, with no thread of its
    /// own, for a server in this process, whose traffic then takes turns with it frame by frame.
    bool drivenByCaller = false;

private:
    std::unique_ptr<NetworkInterface> MakeInterface(const std::string& ip, int port) const;
    std::optional<Package> TakeEvent();
    void Dispatch(Package& package);
    void ConfirmDisconnection();
    void SendWaiting();

    OnConnected onConnected_;
    OnDisConnected onDisConnected_;
    OnRecData onRecData_;
    SessionType sessionType_ = SessionType::TCP;
    bool isDisconnected_ = false;
    float recordTime_ = 0;
    /// Sent while connecting, in order, with their bytes in all.
    std::vector<std::pair<int32_t, Bytes>> waiting_;
    size_t waitingBytes_ = 0;

    mutable std::mutex eventsMutex_;
    std::deque<Package> events_;
    // Last, so that its threads end before the queue that they fill.
    std::shared_ptr<NetworkInterface> client_;
};

}  // namespace qv
