#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// Reminds a minor of how long they have played.
namespace qv::AntiAddiction {

/// Asks the play-time service, and shows the reminder if one is due.
void Request();

/// The reminder for that many minutes of play. Each full hour from the second on gives it once.
std::optional<std::string> TakeReminder(int64_t minutes);

}  // namespace qv::AntiAddiction
