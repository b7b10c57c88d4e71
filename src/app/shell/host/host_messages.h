#pragma once

#include <optional>
#include <string>
#include <string_view>

// The messages that a host app may send the program. A message names its receiver (the object that the host
// addresses) and an operation of it, and carries one text or none.
namespace qv::HostMessages {

/// Main thread only. Runs the receiver's operation; a name that is not in the table is logged and refused, so a host
/// reaches only the operations listed here. False when refused.
bool Deliver(std::string_view receiver, std::string_view name, const std::optional<std::string>& text);

}  // namespace qv::HostMessages
