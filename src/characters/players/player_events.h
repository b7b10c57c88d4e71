#pragma once

#include "scripting/host/events/event_type.h"

namespace qv {

/// The numbers under which scripts hear of the events of players and teams; the folder's module declares what each
/// means. Never renumber: scripts and peers rely on them.
inline constexpr auto kPlayerJoinedTeam = QVEventType{13};
inline constexpr auto kPlayerLeftTeam = QVEventType{14};
inline constexpr auto kPlayerIdled = QVEventType{15};
inline constexpr auto kControlTypeChanged = QVEventType{83};
inline constexpr auto kTeamPlayerAdded = QVEventType{86};
inline constexpr auto kTeamPlayerRemoved = QVEventType{87};
inline constexpr auto kPlayerLeftRoom = QVEventType{102};
inline constexpr auto kPlayerEnteredRoom = QVEventType{104};

}  // namespace qv
