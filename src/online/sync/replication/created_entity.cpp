/*
 * Settles an announced entity's GUID before waking it, so whatever OnEntityDeserializered sets off
 * already finds the entity under its final GUID.
 */
#include "online/sync/replication/created_entity.h"

#include "core/object_model/entity.h"

namespace qv {

void ReadCreatedEntity(QVEntity& entity, int32_t guid, ByteView bytes, bool refuseHierarchy) {
    try {
        entity.DeserializeByStream(bytes, refuseHierarchy);
    } catch (...) {
        if (!entity.IsDeserialized) entity.Destroy();
        throw;
    }
    if (!entity.IsDeserialized) entity.Guid.Guid.Set(guid);
    entity.OnEntityDeserializered();
}

}  // namespace qv
