#pragma once

#include "scripting/host/events/event_type.h"

namespace qv {

/// The numbers under which scripts hear of the events of the game's settings; the folder's module declares what each
/// means. Never renumber: scripts and peers rely on them.
inline constexpr auto kMiniMapShown = QVEventType{78};

}  // namespace qv
