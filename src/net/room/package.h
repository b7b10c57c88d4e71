#pragma once

#include <cstdint>
#include <memory>

#include "engine/base/bytes.h"

namespace qv {

namespace proto {
enum class MSGID : int32_t;
}

struct ConnectState;

enum class ConnectStatus : int32_t {
    /// A connection attempt has ended and waits for the main thread to look at it.
    ConnectState = 0,
    ConnectSuccessed = 1,
    ConnectFailed = 2,
    Disconnected = 3,
    Closed = 4,
};

/// The number under which a message of this kind travels.
constexpr int32_t ToMsgId(proto::MSGID id) {
    return static_cast<int32_t>(id);
}

/// What a transport hands to its owner: a received message or a connection event.
struct Package {
    bool isData = false;
    ConnectStatus connect = ConnectStatus::ConnectState;
    std::shared_ptr<ConnectState> connectData;
    int32_t msgId = 0;
    Bytes data;
    /// On a listener, the connection that sent the message; 0 for the listener's own notices.
    uint32_t conv = 0;

    /// These two take a package from `PackagePool` and set the fields of their kind.
    static Package Event(ConnectStatus status, std::shared_ptr<ConnectState> connectData = nullptr);
    static Package Message(int32_t msgId, Bytes data, uint32_t conv = 0);
};

}  // namespace qv
