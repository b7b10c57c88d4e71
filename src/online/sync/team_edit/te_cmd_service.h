#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/base/bytes.h"
#include "net/room/network_session.h"

namespace qv {

namespace proto {
enum class MSGID : int32_t;
}

/// The editor's connection to the co-editing relay: a TCP session whose messages are `TeamWorkKeepRequest` out and
/// `TeamWorkKeepResponse` in, a heartbeat every 5 s from a thread of its own, and the transfer frames that have come
/// in, applied in bounded bursts each frame. Main thread only, but for the heartbeat.
class TECmdService {
public:
    enum class ConnectedState : int32_t { Unknown = 0, Connecting, Connected, Disconnecting, Disconnected, Closed };

    static TECmdService& Instance();
    ~TECmdService();

    /// Connects to the relay, over TLS when `tls` holds, trusting the authorities that the web services are trusted
    /// by; `onConnected` becomes the only callback that hears how that went.
    void Init(const std::string& ip, int port, std::function<void(bool)> onConnected, bool tls = false);
    /// Once per frame: hands on what the session has received, then applies queued transfer frames.
    void Update(float deltaTime);
    /// Sends nothing unless connected. `receiver` names the one co-editor that is to get it; nobody means all.
    void SendMsg(proto::MSGID msgId, std::optional<ByteView> data = std::nullopt,
                 std::optional<std::string> receiver = std::nullopt);
    void CloseConnect();
    /// Ends the connection and forgets everything, as a fresh process would have it.
    void Reset();

    ConnectedState NetworkState() const { return networkState_; }
    /// Change frames and map-transfer frames that wait to be applied.
    size_t PendingTransferMsgs() const { return _transferMsgs.size(); }
    size_t PendingTransferMapMsgs() const { return _transferMapMsgs.size(); }

    /// Who sent the last map-transfer frame.
    std::string mapTransferFrom;
    std::function<void(bool)> OnConnectedAction;
    std::function<void()> OnDisConnectedAction;
    /// Told whenever a map-transfer frame has been queued.
    std::function<void()> OnMapLoadingProgressAction;
    /// Heartbeats that have gone unanswered may take it to 0 and below; nothing acts on that.
    std::atomic<int32_t> heartCount = 3;
    bool isOut = false;

    /// At most this many frames of each queue are applied per frame.
    static constexpr int kParsePerFrame = 300;
    /// Milliseconds between heartbeats.
    static constexpr int kHeartBeatMs = 5000;

    void OnRecData(int32_t msgId, ByteView data);

private:
    TECmdService();
    void OnConnected(bool success);
    void OnDisConnected();
    void HeartStart();
    void HeartBeat(const std::stop_token& stop);
    void StopHeart();
    void UpdateParseTransferMsgs();
    void OnDistribute(const std::string& from, ByteView data);

    std::unique_ptr<NetworkSession> networkSession_;
    std::atomic<ConnectedState> networkState_ = ConnectedState::Unknown;
    /// The main thread and the heartbeat both hand messages to the session.
    std::mutex sendMutex_;
    std::deque<Bytes> _transferMsgs;
    std::deque<Bytes> _transferMapMsgs;
    std::mutex heartMutex_;
    std::condition_variable_any heartWake_;
    std::jthread heart_;
};

}  // namespace qv
