/*
 * Chooses a character's start from the play mode: a spawn point in normal play and on the studio
 * server, the camera in the editor's quick modes. Where neither is found, the defaults of
 * `StartPos` apply, and only a spawn point gives protection.
 */
#include "world/parts/spawn/start_spawn_helper.h"

#include <random>

#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/runtime/app_service.h"
#include "engine/render/camera.h"
#include "world/parts/spawn/spawn.h"

namespace qv::StartSpawnHelper {
namespace {

/// How far from the middle a character may stand, as a share of the spawn point's width.
constexpr float kReach = 0.45f;

float RandomOffset(float width) {
    static std::minstd_rand generator(std::random_device{}());
    // For a width of 10 the offset lies between -4.5 and 4.5, which keeps 0.5 free at each edge.
    return std::uniform_real_distribution(-kReach, kReach)(generator) * width;
}

Quaternion YawOf(Quaternion rotation) {
    // Dropping pitch and roll keeps the character upright on a tilted spawn.
    return Quaternion::Euler({0, rotation.EulerAngles().y, 0});
}

StartPos OnSpawnPoint(int32_t spawnGuid, int32_t owner) {
    const QVSpawn* spawn = QVEntityManager::GetQVEntityByGuid<QVSpawn>(spawnGuid, owner);
    if (!spawn || !spawn->CanBeUsed()) spawn = QVSpawn::GetFirstSpawn();
    if (!spawn) return {};

    const Vector3 size = spawn->Transform.Size();
    const Quaternion rotation = spawn->Transform.WorldRotation();
    Vector3 offset = rotation * Vector3{RandomOffset(size.x), 0, RandomOffset(size.z)};
    // Set after the turn, so the height is measured straight up: 0.5 for a `size.y` of 1, whatever
    // the tilt.
    offset.y = size.y / 2;
    return {spawn->Transform.WorldPosition() + offset, YawOf(rotation), spawn->Spawn.ForceFiledDuration()};
}

}  // namespace

StartPos GetStartPos(int32_t spawnGuid, int32_t owner) {
    // A reference, so the assignment below changes the application's own mode.
    PlayingMode& mode = QVAppService::sharedInstance().IsPlayingMode;
    if (mode == PlayingMode::normalPlay || CoreFunction::IsStudioServer()) return OnSpawnPoint(spawnGuid, owner);

    const render::Camera* camera = render::Camera::Main();
    if (mode == PlayingMode::immediatelyPlay) {
        // Changed before the camera is looked at, so the mode is used up even when the default
        // start is returned.
        mode = PlayingMode::normalPlay;
        if (camera && CoreFunction::GetWorkSpaceEntity(owner)) {
            return {camera->GetNode().Position(), YawOf(camera->GetNode().Rotation())};
        }
    } else if (mode == PlayingMode::runPlay && camera) {
        return {camera->GetNode().Position(), camera->GetNode().Rotation()};
    }
    return {};
}

}  // namespace qv::StartSpawnHelper
