#pragma once

#include "scripting/host/events/event_type.h"

namespace qv {

/// The numbers under which scripts hear of the events of avatars; the folder's module declares what each means.
/// Never renumber: scripts and peers rely on them.
inline constexpr auto kAvatarClimbing = QVEventType{7};
inline constexpr auto kAvatarRunning = QVEventType{8};
inline constexpr auto kAvatarStateEnabledChanged = QVEventType{10};
inline constexpr auto kAvatarDied = QVEventType{11};
inline constexpr auto kAvatarRigRebuilt = QVEventType{30};
inline constexpr auto kAvatarWalkToPointEnded = QVEventType{74};
inline constexpr auto kAvatarAnimationPlayed = QVEventType{79};
inline constexpr auto kAnimationEnded = QVEventType{80};
inline constexpr auto kAnimationMarkReached = QVEventType{81};
inline constexpr auto kAnimationLooped = QVEventType{82};
inline constexpr auto kPlayersAvatarDied = QVEventType{101};
inline constexpr auto kCharacterRemoving = QVEventType{103};

}  // namespace qv
