#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace qv {

/// Pings a host over IPv4 and waits for the reply. The round trip in milliseconds; nothing when none comes in time, or
/// the system does not let this user ping.
std::optional<float> TimeIcmpEcho(const std::string& host, std::chrono::milliseconds timeout);

}  // namespace qv
