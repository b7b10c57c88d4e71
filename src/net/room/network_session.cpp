/*
 * Runs one room connection over a TCP, KCP or plain socket transport. Connect builds the
 * transport, whose packages are queued under a mutex from whichever thread produces them. Update
 * takes them off the queue on the caller's thread and passes them to the callbacks given to Init.
 * Messages sent while the transport is still connecting wait in a bounded queue until the result
 * arrives. A lost connection is first only noted, then reported once ConfirmDisconnection finds
 * that it still holds.
 */
#include "net/room/network_session.h"

#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "net/room/kcp/kcp_network_interface.h"
#include "net/room/package_pool.h"
#include "net/room/tcp/socket_network_interface.h"
#include "net/room/tcp/tcp_network_interface.h"

namespace qv {
namespace {

/// Least seconds between two reports of a dropped connection.
constexpr float kReConnectTime = 1;
/// What may wait for the connection, in bytes.
constexpr size_t kMaxWaitingBytes = 1 << 20;

// The enum's value is the index, so the names must follow the order of the enumerators, and a new
// one needs its name here. The same goes for the overload below.
const char* NameOf(SessionType type) {
    constexpr const char* kNames[] = {"TCP", "KCP", "SOCKET"};
    return kNames[static_cast<size_t>(type)];
}

const char* NameOf(ConnectStatus status) {
    constexpr const char* kNames[] = {"ConnectState", "ConnectSuccessed", "ConnectFailed", "Disconnected", "Closed"};
    return kNames[static_cast<size_t>(status)];
}

}  // namespace

// Dispatch calls these callbacks without testing them, so Init has to come before the first Update
// that finds an event.
void NetworkSession::Init(OnConnected onConnected, OnDisConnected onDisConnected, OnRecData onRecData,
                          SessionType sessionType) {
    onConnected_ = std::move(onConnected);
    onDisConnected_ = std::move(onDisConnected);
    onRecData_ = std::move(onRecData);
    sessionType_ = sessionType;
}

void NetworkSession::Connect(const std::string& ip, int port) {
    hooks.recordPoint("ea_171", {NameOf(sessionType_), ip, std::to_string(port)});
    // The order matters: Cleanup waits for the old transport's threads, so none of its packages
    // can enter the queue after ClearEvents has emptied it.
    Cleanup();
    ClearEvents();
    isDisconnected_ = false;
    permitSend = true;

    client_ = MakeInterface(ip, port);
    // Set before OnRegister and Connect, since the transport may report from its own thread as
    // soon as it starts. The lambda holds `this`, so the session must outlive the transport's use
    // of it.
    client_->OnRecAll = [this](Package package) {
        const std::scoped_lock lock(eventsMutex_);
        try {
            events_.push_back(std::move(package));
        } catch (const std::exception& error) {
            LogService::LogError("[Network] OnRecAll exception:{}={} connect={} count={}", error.what(),
                                 BoolText(package.isData), NameOf(package.connect), events_.size());
        }
    };
    client_->OnRegister();
    client_->Connect();
}

std::unique_ptr<NetworkInterface> NetworkSession::MakeInterface(const std::string& ip, int port) const {
    if (sessionType_ == SessionType::KCP) {
        using Driver = KcpNetworkInterface::Driver;
        return std::make_unique<KcpNetworkInterface>(port, ip, hooks,
                                                     drivenByCaller ? Driver::Caller : Driver::OwnThread);
    }
    if (sessionType_ == SessionType::SOCKET) {
        return std::make_unique<SocketNetworkInterface>(port, ip);
    }
    // Reached for any type other than KCP and SOCKET; only this transport is given
    // `tlsAuthorities`.
    return std::make_unique<TcpNetworkInterface>(port, ip, tlsAuthorities);
}

// Uses the same transport and address again and, unlike Connect, keeps the queued events and
// waiting messages.
void NetworkSession::ReConnect() {
    if (client_) {
        client_->Connect();
    }
}

void NetworkSession::Update(float deltaTime) {
    // A KCP transport driven by the caller has no thread of its own, so its socket is served here,
    // ahead of the loop that handles what it reports.
    if (auto* kcp = drivenByCaller ? dynamic_cast<KcpNetworkInterface*>(client_.get()) : nullptr) kcp->SocketUpdate();
    recordTime_ += deltaTime;
    // Bounds the work of one frame: with a limit of 5 and 8 events queued, 5 are handled now and 3
    // stay for the next call.
    for (int handled = 0; handled < AppConst().MaxExceCount; ++handled) {
        std::optional<Package> package = TakeEvent();
        if (!package) {
            break;
        }
        // An exception from a handler costs only its own package: it is logged, the package is
        // released and the loop goes on.
        try {
            Dispatch(*package);
        } catch (const std::exception& error) {
            LogService::LogError("[Network] NetworkSession {}  isData:{} msgid:{}  connect:{} count:{}", error.what(),
                                 BoolText(package->isData), package->msgId, NameOf(package->connect), GetEventsCount());
        }
        PackagePool::Release(std::move(*package));
    }
    // Runs after the loop, so a connection result queued behind a Disconnected event can still
    // cancel the report.
    ConfirmDisconnection();
    // Held for the call, because a hook may connect anew.
    if (const auto client = client_) {
        client->Update(deltaTime);
    }
}

// The lock ends with this call, so handlers run without it and may call Connect, which locks the
// queue itself.
std::optional<Package> NetworkSession::TakeEvent() {
    const std::scoped_lock lock(eventsMutex_);
    if (events_.empty()) {
        return std::nullopt;
    }
    Package package = std::move(events_.front());
    events_.pop_front();
    return package;
}

void NetworkSession::Dispatch(Package& package) {
    if (package.isData) {
        onRecData_(package.msgId, std::move(package.data));
        return;
    }
    switch (package.connect) {
        // An event of this status must carry `connectData`, which is dereferenced unchecked.
        case ConnectStatus::ConnectState: client_->UpdateConnectState(*package.connectData); break;
        case ConnectStatus::ConnectSuccessed:
        case ConnectStatus::ConnectFailed:
            isDisconnected_ = false;
            onConnected_(package.connect == ConnectStatus::ConnectSuccessed);
            // Comes after the callback, so what onConnected_ sends goes out ahead of the waiting
            // messages.
            SendWaiting();
            break;
        case ConnectStatus::Disconnected:
            LogService::Log("[Network] NetworkSession Disconnected true");
            isDisconnected_ = true;
            break;
        case ConnectStatus::Closed: break;
    }
}

// `recordTime_` runs from the last report, not from the loss: if that report was 0.4 s ago, a new
// loss waits another 0.6 s.
void NetworkSession::ConfirmDisconnection() {
    if (!isDisconnected_ || recordTime_ < kReConnectTime || client_->SocketValid()) {
        return;
    }
    LogService::Log("[Network] NetworkSession reConnected");
    // Reset before the callback, so that one that throws is not called again for the same loss.
    recordTime_ = 0;
    isDisconnected_ = false;
    onDisConnected_();
}

// The result is true on every path, also when the message is dropped, so it says nothing about
// delivery.
bool NetworkSession::SendData(int32_t msgId, ByteView body) {
    if (!client_ || !permitSend) return true;
    if (client_->Valid()) {
        // While the socket is usable but not ready, the body is copied, because the view may not
        // outlive the call. The limit is inclusive and counts bodies only: with 1048000 bytes
        // waiting, 576 more fit and 577 are dropped.
        client_->SendMessage(msgId, body);
    } else if (client_->SocketValid() && waitingBytes_ + body.size() <= kMaxWaitingBytes) {
        waiting_.emplace_back(msgId, Bytes(body.begin(), body.end()));
        waitingBytes_ += body.size();
    }
    return true;
}

void NetworkSession::SendWaiting() {
    // Emptied before the check, so after a failed connection the old messages are discarded rather
    // than kept for a later one.
    const std::vector<std::pair<int32_t, Bytes>> waiting = std::exchange(waiting_, {});
    waitingBytes_ = 0;
    if (!client_ || !client_->Valid()) return;
    for (const auto& [msgId, body] : waiting) client_->SendMessage(msgId, body);
}

// For KCP only; with another transport, or none, the frame is dropped.
void NetworkSession::SendKcpData(Bytes frame) {
    if (auto* kcp = dynamic_cast<KcpNetworkInterface*>(client_.get())) {
        kcp->SessionSend(std::move(frame), 0);
    }
}

// The transport object stays until Connect replaces it, and queued events stay too.
void NetworkSession::Cleanup() {
    waiting_.clear();
    waitingBytes_ = 0;
    if (client_) {
        client_->Cleanup();
    }
}

size_t NetworkSession::GetEventsCount() const {
    const std::scoped_lock lock(eventsMutex_);
    return events_.size();
}

void NetworkSession::ClearEvents() {
    const std::scoped_lock lock(eventsMutex_);
    events_.clear();
}

}  // namespace qv
