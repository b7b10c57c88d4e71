#pragma once

namespace qv {

/// Connects replication to the object model and registers this folder's message handlers. May be called again.
void ConnectRooms();

}  // namespace qv
