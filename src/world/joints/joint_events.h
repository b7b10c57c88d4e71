#pragma once

#include "scripting/host/events/event_type.h"

namespace qv {

/// The numbers under which scripts hear of the events of joints and explosions; the folder's module declares what each
/// means. Never renumber: scripts and peers rely on them.
inline constexpr auto kJointBroke = QVEventType{29};
inline constexpr auto kExplosionHit = QVEventType{98};

}  // namespace qv
