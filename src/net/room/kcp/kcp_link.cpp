#include "net/room/kcp/kcp_link.h"

#include <cmath>

#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/tasks/clock.h"

namespace qv {

KcpSettings RoomKcpSettings() {
    return {
        .mtu = static_cast<uint32_t>(AppConst().KcpMtuSize),
        .sendWindow = static_cast<uint32_t>(AppConst().KcpWndsize),
        .receiveWindow = static_cast<uint32_t>(AppConst().KcpWndsize),
        .interval = 10,
        .fastResend = 2,
        .noDelay = true,
        .congestionControl = false,
    };
}

// The client sends its state at a steady rate and the server's bursts come in between, each of which the client
// would answer with a datagram of acknowledgements alone. Waited for, its next message carries them as often as not.
// The wait and the flush interval stay within the shortest timeout of the server, which never sends again for it.
KcpSettings RoomClientKcpSettings() {
    KcpSettings settings = RoomKcpSettings();
    settings.ackDelay = 20;
    return settings;
}

void SendOrLog(Kcp& kcp, ByteView message) {
    if (const Kcp::SendResult result = kcp.Send(message); result != Kcp::SendResult::Ok) {
        LogService::LogError("send error code ={}", static_cast<int>(result));
    }
}

int64_t ClientNow() {
    return std::llround(Clock::RealTime() * 1000);
}

}  // namespace qv
