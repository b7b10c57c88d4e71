/*
 * Searches a world's StarterPlayers for its starter camera afresh on each call, so nothing has to
 * be kept up to date when one is added or removed.
 */
#include "world/rendering/camera/starter_camera.h"

#include "core/object_model/hierarchy/root_obj_service.h"

namespace qv {

QVStarterCamera* QVStarterCamera::Find(int32_t owner) {
    const QVEntity* root = RootObjService::GetRootEntityByType(FrameWorkType::StarterPlayers, owner);
    QVEntity* found =
        root ? root->MatchDescendant([](QVEntity& entity) { return entity.IsKindOf(QVStarterCameraIndex); }) : nullptr;
    return dynamic_cast<QVStarterCamera*>(found);
}

bool QVStarterCamera::CheckStarterCameraExist(int32_t owner) {
    return Find(owner) == nullptr;
}

// The component's own owner picks the world; without a starter camera the component keeps its
// values.
void QVStarterCamera::CloneCameraProperties(QVCameraComponent& camera) {
    if (const QVStarterCamera* starter = Find(camera.Entity().owner)) starter->Camera.Clone(camera);
}

}  // namespace qv
