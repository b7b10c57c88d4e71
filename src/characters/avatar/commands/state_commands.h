#pragma once

#include <cstdint>

#include "core/scene_format/enums/avatar_enums.h"

namespace qv {

class QVAvatar;

namespace CoreFunction {

/// Tells the other worlds, from the world `owner`, that the avatar has entered a state. Its own player is not told.
void PlayerStateChange(const QVAvatar& avatar, PlayerActionStatus state, int32_t owner);

/// Where another world runs the avatar's state machine, these do to its ragdoll what leaving and entering its current
/// state does there, and tell scripts. Seats have events of their own.
void ServerPlayerStateExitEvent(QVAvatar& avatar);
void ServerPlayerStateEnterEvent(QVAvatar& avatar);

/// Ends the current state at once; the next step chooses another.
void ForceLeaveCurrState(QVAvatar& avatar);

}  // namespace CoreFunction

/// The room messages that report a state, and that allow or forbid one.
void RegisterStateMessages();

}  // namespace qv
