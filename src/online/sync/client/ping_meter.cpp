/*
 * Runs the echo in the background and stores the delay once the coroutine resumes.
 */
#include "online/sync/client/ping_meter.h"

#include "engine/tasks/background.h"
#include "net/room/kcp/kcp_network_interface.h"
#include "net/room/socket/icmp_echo.h"

namespace qv {

void PingMeter::Measure(const std::string& host) {
    measurement_.StopAll();
    measurement_.Start(Run(host));
}

// The host is taken by value, because the coroutine outlives the caller's reference.
Task PingMeter::Run(std::string host) {
    const auto echo = RunInBackground([host] { return TimeIcmpEcho(host, std::chrono::seconds(1)); });
    const std::optional<float> roundTrip = co_await echo;
    delayTime_ = roundTrip.value_or(static_cast<float>(KcpNetworkInterface::CurrentHeartBeatTime));
}

}  // namespace qv
