#pragma once

#include <string_view>

namespace qv {

/// Records the analytics point that belongs to the way in which the client was started: by a launcher, or inside a
/// host app. A client that stands alone records neither.
void RecordPackagePoint(std::string_view launcherPoint, std::string_view hostAppPoint);

/// Logs the date and time, directly followed by the text.
void DebugTimeLog(std::string_view text);
/// Inside a host app, logs the text with the time.
void LogHostTiming(std::string_view text);

}  // namespace qv
