#pragma once

#include <cstdint>

namespace qv {

class QVEntity;

/// Keeps the clients' worlds equal to the server's. The parts that lower folders call are in net/room/server_relay.h.
namespace ServerSyncPropertyUtility {

/// Starts listening to the object model. A second call does nothing.
void Connect();

/// Whether changes of the entity are noted: it is the server's, the game runs and somebody is in it.
bool ChechSync(const QVEntity& entity);
/// Queues the changes since the last call for every player. Once per frame, and before a player is registered.
void ExecutePropertyRecord();
/// Queues everything that the player may see, with reports of the progress, and then the end of the map.
void SendAllMapData(int32_t playerId);

}  // namespace ServerSyncPropertyUtility
}  // namespace qv
