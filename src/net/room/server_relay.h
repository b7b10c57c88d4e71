#pragma once

#include <cstddef>
#include <cstdint>

#include "net/room/messages/script_messages.h"

/// The parts of replication that handlers and scripts call. The rest is in sync/replication.
namespace qv::ServerSyncPropertyUtility {

/// Sends every marked property of a server entity to all the players except the one who changed it.
void SyncPropertySpcialStream(int32_t playerId, int32_t guid);

/// Holds a script's text until the frame's changes have been queued, so that it never overtakes what it speaks of.
void AddLuaEvent(SC_LuaMsg message);
/// The bytes of the texts that are held.
size_t HeldLuaEventBytes();
/// Queues the texts that are held.
void ExecuteEndSendLuaEvent();

}  // namespace qv::ServerSyncPropertyUtility
