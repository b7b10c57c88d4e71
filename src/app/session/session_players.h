#pragma once

namespace qv {

/// Has a room make the entity of each player that it admits, and gives players what they need of the session.
void ConnectSessionPlayers();

}  // namespace qv
