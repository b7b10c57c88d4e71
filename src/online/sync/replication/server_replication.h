#pragma once

#include <cstdint>

#include "core/object_model/property_tag.h"

namespace qv {

class QVComponent;
class QVEntity;

/// Keeps the clients' worlds equal to the server's. The parts that lower folders call are in net/room/server_relay.h.
namespace ServerSyncPropertyUtility {

/// Starts listening to the object model. A second call does nothing.
void Connect();

/// Whether changes of the entity are noted: it is the server's, the game runs and somebody is in it.
bool ChechSync(const QVEntity& entity);
/// Whether the room server's replication is switched on and its map loaded.
bool CheckSyncComponent();
/// Whether the component is one of the cameras, which are never sent.
bool GetNotSyncComponent(const QVComponent& component);
void DisableSync();
void EnableSync();
/// Queues the changes since the last call for every player. Once per frame, and before a player is registered.
void ExecutePropertyRecord();
/// Queues everything that the player may see, with reports of the progress, and then the end of the map.
void SendAllMapData(int32_t playerId);

}  // namespace ServerSyncPropertyUtility
}  // namespace qv
