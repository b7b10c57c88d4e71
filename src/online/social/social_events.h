#pragma once

#include "scripting/host/events/event_type.h"

namespace qv {

/// The numbers under which scripts hear of the events of voice and the host app; the folder's module declares what each
/// means. Never renumber: scripts and peers rely on them.
inline constexpr auto kRecordLimitAnswered = QVEventType{43};

}  // namespace qv
