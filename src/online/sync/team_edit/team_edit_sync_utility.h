#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/bytes.h"

namespace qv {

class QVEntity;

/// The editor's side of co-editing's replication: what changes in the edited map (the server world) is noted as it
/// happens and turned into change frames in one flush, so that an entity that changed many times travels once; and
/// an editor who joins gets the whole map as map-transfer frames. Main thread only.
namespace TeamEditSyncUtility {

/// Co-editors present, this one included. Changes are noted only when there are two or more.
inline int32_t PlayerCount = 0;
/// Both switches must be on for anything to be noted.
inline bool CanRecord = true;
inline bool CanRecordForOperation = true;

/// Starts listening to the object model. A second call does nothing.
void Connect();

/// Whether changes are noted now: co-editing is live, somebody else is in it, and both switches are on.
bool CheckSendSync(const QVEntity& entity);

/// A property of a server-world entity has changed.
void RecordSyncProperty(const QVEntity& entity, int32_t guid, int32_t componentIndex, int32_t key);
/// The entity has a new parent; with isCreate it and its descendants have come into the map.
void SetParent(const QVEntity& entity, bool isCreate);
void SetParentSingle(const QVEntity& entity, bool isCreate);
/// The entity is gone from the map: a delete frame is queued at once.
void Delete(const QVEntity& entity);
/// An assembly has been built anew; it is announced once per flush.
void RecordSplitFinish(int32_t assemblyGuid, const QVEntity& entity);

/// Turns what has been noted into change frames in the output lists, and forgets it.
void ExecutePropertyRecord();
/// Queues the whole map for one co-editor who joins, framed by what the front end passes.
void SendAllMapData(const std::string& receiverId, ByteView playerList, const std::vector<Bytes>& meshData,
                    ByteView selection, ByteView terrainOperations, int32_t entityCount, ByteView lockInfo);

/// Records noted and not yet flushed.
size_t PendingRecords();
/// Forgets what has been noted, and resets the count and the switches.
void Reset();

}  // namespace TeamEditSyncUtility
}  // namespace qv
