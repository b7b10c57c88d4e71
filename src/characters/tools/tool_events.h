#pragma once

#include "scripting/host/events/event_type.h"

namespace qv {

/// The numbers under which scripts hear of the events of tools; the folder's module declares what each means.
/// Never renumber: scripts and peers rely on them.
inline constexpr auto kToolEquipped = QVEventType{49};
inline constexpr auto kToolUnequipped = QVEventType{50};
inline constexpr auto kToolDropped = QVEventType{51};
/// Raised by the tool service's drop and unequip of a whole tool.
inline constexpr auto kToolServiceDrop = QVEventType{65};
inline constexpr auto kToolServiceUnEquip = QVEventType{66};

}  // namespace qv
