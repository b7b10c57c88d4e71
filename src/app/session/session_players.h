#pragma once

namespace qv {

/// Makes the one player of a local game, whom PlayerMgr knows already.
void CreateLocalPlayer();

/// Has a room make the entity of each player that it admits, and gives players what they need of the session.
void ConnectSessionPlayers();

}  // namespace qv
