/*
 * A TCP session is opened on construction and again by the first message sent while it is down.
 * Messages sent while connecting wait in a list, which OnConnected sends in order or, on failure,
 * drops. A short socket also counts its unanswered messages and closes at zero.
 */
#include "net/web/socket_client.h"

#include "core/runtime/log_service.h"
#include "net/web/record_point_to_server.h"

namespace qv {

SocketClient::SocketClient(std::string ip, int port, bool isLongSocket, NetworkSession::OnRecData onMessage)
    : ip_(std::move(ip)), port_(port), isLongSocket_(isLongSocket) {
    const auto receive = [this, onMessage = std::move(onMessage)](int32_t msgId, Bytes body) {
        // Counted before the message is handed on, so a reply sent from onMessage after the last
        // answer finds the socket down and opens it again.
        CountAnswer();
        onMessage(msgId, std::move(body));
    };
    session_.hooks.recordPoint = [](std::string_view point, const std::vector<std::string>& extras) {
        RecordPointToServer::Instance().RecordTimedPoint(std::string(point), extras);
    };
    session_.Init([this](bool success) { OnConnected(success); }, [this] { state_ = State::Down; }, receive,
                  SessionType::TCP);
    Connect();
}

void SocketClient::SendMessage(int32_t msgId, Bytes body) {
    if (state_ == State::Down) {
        Connect();
    }
    if (!isLongSocket_) {
        ++unanswered_;
    }
    if (state_ == State::Up) {
        session_.SendData(msgId, body);
    } else {
        waiting_.emplace_back(msgId, std::move(body));
    }
}

void SocketClient::Update(float deltaTime) {
    session_.Update(deltaTime);
}

void SocketClient::Connect() {
    state_ = State::Connecting;
    // Answers owed on the old connection no longer count. SendMessage adds its own message after
    // this call, so the one that reopens the socket is counted.
    unanswered_ = 0;
    session_.Connect(ip_, port_);
}

void SocketClient::OnConnected(bool success) {
    isConnectSucc = success;
    state_ = success ? State::Up : State::Down;
    const auto waiting = std::exchange(waiting_, {});
    if (!success) {
        return LogService::LogError("Cannot connect to {0}:{1}; {2} messages dropped", ip_, port_, waiting.size());
    }
    for (const auto& [msgId, body] : waiting) {
        session_.SendData(msgId, body);
    }
}

void SocketClient::CountAnswer() {
    // On a long socket the count stays 0, so it returns here. On a short one with two messages
    // sent, the first answer leaves 1 and returns, and the second reaches 0 and closes.
    if (unanswered_ == 0 || --unanswered_ > 0) {
        return;
    }
    session_.Close();
    state_ = State::Down;
    if (isShortSocket) {
        isShortSocket();
    }
}

}  // namespace qv
