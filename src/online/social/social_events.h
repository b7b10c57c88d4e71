#pragma once

#include "scripting/host/events/event_type.h"

namespace qv {

/// The numbers under which scripts hear of the events of friends, chat, the text check, voice and the host app; the
/// folder's module declares what each means. Never renumber: scripts and peers rely on them.
inline constexpr auto kPlayerInfoFound = QVEventType{32};
inline constexpr auto kChatMessageReceived = QVEventType{34};
inline constexpr auto kFriendListChanged = QVEventType{35};
inline constexpr auto kRecordLimitAnswered = QVEventType{43};
inline constexpr auto kFriendStatusesReceived = QVEventType{45};
inline constexpr auto kFriendChecked = QVEventType{46};
inline constexpr auto kFriendInfoReceived = QVEventType{47};
inline constexpr auto kTextChecked = QVEventType{106};

}  // namespace qv
