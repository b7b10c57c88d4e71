/*
 * Answers whether an entity moves in a local frame, by its assembly, its humanoid part or a room
 * hook.
 */
#include "net/sync/replication/local_frame.h"

#include "core/object_model/entity_extension.h"
#include "core/object_model/placed/scene_info.h"
#include "net/room/room_hooks.h"

namespace qv {

bool TravelsInLocalFrame(const QVEntity& entity) {
    if (entity.IsKindOf(QVScenePrimitiveIndex)) {
        const auto* part = entity.As<QVSceneInfo>();
        if ((part && part->GetAssembly()) || EntityExtension::IsHumaniodPart(&entity)) return true;
    }
    // The hook may be unset, and then the answer is false.
    const auto& isHookOnAvatar = RoomHooks::Get().isHookOnAvatar;
    return isHookOnAvatar && isHookOnAvatar(entity);
}

}  // namespace qv
