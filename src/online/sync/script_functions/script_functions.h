#pragma once

namespace qv {

class ScriptApi;

/// Sending players to another game, the data that goes with them, and where a player plays.
void BindTeleports(ScriptApi& api);
/// The room server's handlers of the teleport requests that clients send.
void RegisterTeleportRequests();
/// Outfits and expressions from the content services, as new entities.
void BindAppearance(ScriptApi& api);
/// Removing players from the room.
void BindKicks(ScriptApi& api);

}  // namespace qv
