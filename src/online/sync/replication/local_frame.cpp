/*
 * Tests whether an entity's transform travels relative to its parent; one that is not a
 * QVScenePrimitive never does.
 */
#include "online/sync/replication/local_frame.h"

#include "core/object_model/entity_extension.h"
#include "world/parts/scene_primitive.h"

namespace qv {

bool TravelsInLocalFrame(const QVEntity& entity) {
    const auto* part = entity.As<QVScenePrimitive>();
    return part && (part->SplitParent() || EntityExtension::IsHumaniodPart(part) || part->IsWornHook());
}

}  // namespace qv
