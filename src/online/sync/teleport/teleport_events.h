#pragma once

#include <cstdint>

namespace qv {

struct S2C_TeleportFailed;

/// Tells a world's scripts that the match service has refused a teleport.
void RaiseTeleportFailed(int32_t owner, const S2C_TeleportFailed& failure);

/// Registers the handlers of the teleport answers, and of a player's arrival.
void RegisterTeleportHandlers();

}  // namespace qv
