#pragma once

#include <functional>
#include <string>
#include <vector>

#include "net/room/network_session.h"

namespace qv {

/// The lobby scripts' TCP connection to one service. What is sent while it is down opens it again and waits for it.
class SocketClient {
public:
    /// Whether the latest attempt of any service socket to connect succeeded.
    static inline bool isConnectSucc = false;
    /// Called when a short socket has had its answer and closed.
    static inline std::function<void()> isShortSocket;

    /// Starts connecting. A socket that is not long closes once every message sent has had an answer.
    SocketClient(std::string ip, int port, bool isLongSocket, NetworkSession::OnRecData onMessage);

    void SendMessage(int32_t msgId, Bytes body);
    /// Once per frame: hands on what has arrived.
    void Update(float deltaTime);

private:
    enum class State { Down, Connecting, Up };

    void Connect();
    void OnConnected(bool success);
    void CountAnswer();

    std::string ip_;
    int port_;
    bool isLongSocket_;
    State state_ = State::Down;
    std::vector<std::pair<int32_t, Bytes>> waiting_;
    int unanswered_ = 0;
    NetworkSession session_;
};

}  // namespace qv
