#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Connects replication to the object model and registers this folder's message handlers. May be called again.
void ConnectRooms();

/// Replication and the room's handlers of this folder. The one line of app/modules.
Module SyncModule();

}  // namespace qv
