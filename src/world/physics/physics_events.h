#pragma once

#include "scripting/host/events/event_type.h"

namespace qv {

/// The numbers under which scripts hear of the events of contacts; the folder's module declares what each means.
/// Never renumber: scripts and peers rely on them.
inline constexpr auto kCollision = QVEventType{58};

}  // namespace qv
